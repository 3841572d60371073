#pragma once
// A bounded queue from one producer thread to one consumer thread, without locks: the producer
// never waits (a full queue refuses the value, and the producer counts it as dropped), the
// consumer polls. Capacity is a power of two.

#include <atomic>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

namespace recording {

template <class T>
class SpscRing {
public:
    explicit SpscRing(std::size_t capacity) : slots_(capacity), mask_(capacity - 1)
    {
        if (capacity == 0 || (capacity & mask_) != 0)
            throw std::invalid_argument("SpscRing: capacity must be a power of two");
    }
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    // Producer only. False when full; `value` is then left as it was.
    bool push(T&& value)
    {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) > mask_)
            return false;
        slots_[head & mask_] = std::move(value);
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer only. False when empty.
    bool pop(T& out)
    {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire))
            return false;
        out = std::move(slots_[tail & mask_]);
        slots_[tail & mask_] = T();  // releases what the slot held now, not when it is reused
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Either side; exact only on the consumer's.
    std::size_t size() const
    {
        return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
    }

private:
    std::vector<T> slots_;
    std::size_t mask_;
    alignas(64) std::atomic<std::size_t> head_{0};  // next slot to fill; written by the producer
    alignas(64) std::atomic<std::size_t> tail_{0};  // next slot to empty; written by the consumer
};

}  // namespace recording
