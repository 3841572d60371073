/*
 * Writes the recorded pictures between two positions into a Matroska file of JPEG frames, through
 * a GStreamer pipeline of appsrc, matroskamux and filesink. Each picture is held until the next
 * readable one arrives, whose time gives the held picture's duration. Timestamps count from the
 * first readable picture, whose size sets the stream's caps; the pipeline is built only at that
 * point. Pictures whose size cannot be read are skipped. finish() waits for the end of stream, so
 * the file is complete when the function returns.
 */
#include "tools/rangeplay/videoexport.h"

#include "tools/rangeplay/jpeginfo.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <sys/stat.h>

#include <memory>
#include <stdexcept>

namespace rangeplay {

namespace {

// Deleter that drops the reference held by an Element or a Bus.
struct Unref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using Element = std::unique_ptr<GstElement, Unref>;
using Bus = std::unique_ptr<GstBus, Unref>;

struct MessageUnref {
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
using Message = std::unique_ptr<GstMessage, MessageUnref>;

// A frame shown when there is no next one to end it and no earlier one to measure.
constexpr recording::Nanoseconds kLoneFrame = 100'000'000;

// Gives the text of an error message: the name of the element that raised it and its error text,
// or "?" when there is none.
std::string errorOf(GstMessage* message)
{
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    std::string text = std::string(GST_OBJECT_NAME(GST_MESSAGE_SRC(message))) + ": " + (error ? error->message : "?");
    g_clear_error(&error);
    g_free(debug);
    return text;
}

// The pipeline in the PLAYING state; set to NULL when it goes, whatever happened before.
class Pipeline {
public:
    // Builds and starts the pipeline. block=true makes a push wait while the queue is full instead
    // of letting it grow, and framerate=0/1 declares a variable rate, since each buffer carries
    // its own duration.
    Pipeline(const std::string& file, JpegSize size)
    {
        // Linked to the muxer's video pad by name: the source's caps template accepts anything.
        const std::string description =
            "appsrc name=src format=time block=true max-bytes=4194304 caps=image/jpeg,width=" +
            std::to_string(size.width) + ",height=" + std::to_string(size.height) +
            ",framerate=0/1 ! mux.video_0 matroskamux name=mux ! filesink name=sink";
        GError* error = nullptr;
        pipeline_.reset(gst_parse_launch(description.c_str(), &error));
        // A parse can return a pipeline and still set an error; either case is refused.
        if (!pipeline_ || error) {
            const std::string why = error ? error->message : "no pipeline";
            g_clear_error(&error);
            throw std::runtime_error("cannot make the GStreamer pipeline (is gstreamer1.0-plugins-good there?): " + why);
        }
        source_.reset(gst_bin_get_by_name(GST_BIN(pipeline_.get()), "src"));
        Element sink(gst_bin_get_by_name(GST_BIN(pipeline_.get()), "sink"));
        g_object_set(sink.get(), "location", file.c_str(), nullptr);
        bus_.reset(gst_element_get_bus(pipeline_.get()));
        // failure() takes the reason from the bus if an element posted one.
        if (gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            throw std::runtime_error("cannot start the pipeline: " + failure());
    }
    ~Pipeline()
    {
        if (pipeline_)
            gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    void push(const std::string& jpeg, recording::Nanoseconds pts, recording::Nanoseconds duration)
    {
        // The JPEG bytes are copied into the buffer, so `jpeg` may go once this returns.
        GstBuffer* buffer = gst_buffer_new_memdup(jpeg.data(), jpeg.size());
        GST_BUFFER_PTS(buffer) = static_cast<GstClockTime>(pts);
        // DTS equals PTS because each JPEG frame stands alone, so decode order and display order
        // agree.
        GST_BUFFER_DTS(buffer) = static_cast<GstClockTime>(pts);
        GST_BUFFER_DURATION(buffer) = static_cast<GstClockTime>(duration);
        if (gst_app_src_push_buffer(GST_APP_SRC(source_.get()), buffer) != GST_FLOW_OK)
            throw std::runtime_error("the pipeline refused a frame: " + failure());
    }

    // Ends the stream and waits until the file is complete.
    void finish()
    {
        gst_app_src_end_of_stream(GST_APP_SRC(source_.get()));
        // Waits with no time limit for the end of stream or the first error.
        Message message(gst_bus_timed_pop_filtered(bus_.get(), GST_CLOCK_TIME_NONE,
                                                   static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
        if (!message || GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR)
            throw std::runtime_error("the video was not finished: " + (message ? errorOf(message.get()) : "no end"));
    }

private:
    std::string failure()
    {
        // Does not wait; it only takes an error already on the bus.
        Message message(gst_bus_pop_filtered(bus_.get(), GST_MESSAGE_ERROR));
        return message ? errorOf(message.get()) : "no reason given";
    }

    Element pipeline_;
    Element source_;
    Bus bus_;
};

}  // namespace

VideoSummary exportVideo(recording::Reader& reader, recording::Nanoseconds from, recording::Nanoseconds to,
                         const std::string& file)
{
    struct stat st {};
    // An existing file is never overwritten.
    if (::stat(file.c_str(), &st) == 0)
        throw std::runtime_error(file + " exists already; give a new file name");
    gst_init(nullptr, nullptr);

    VideoSummary summary;
    auto rows = reader.pictures(from);
    recording::Picture picture;
    // A frame waits for the next one, which gives its duration.
    std::optional<recording::Picture> held;
    std::optional<JpegSize> size;
    std::unique_ptr<Pipeline> pipeline;
    // Time of the first readable picture, from which every timestamp counts.
    recording::Nanoseconds first = 0;
    // Duration of the last frame pushed. It stays at kLoneFrame (100 ms) when only one frame is
    // exported.
    recording::Nanoseconds lastDuration = kLoneFrame;
    const auto push = [&](const recording::Picture& frame, recording::Nanoseconds duration) {
        pipeline->push(frame.data, frame.received - first, duration);
        ++summary.frames;
        // The length of the file so far: this frame's timestamp plus its duration.
        summary.duration = frame.received - first + duration;
    };
    // Stops at the first picture at or after `to`.
    while (rows.next(picture) && picture.received < to) {
        const auto frameSize = jpegSize(picture.data);
        if (!frameSize) {
            ++summary.skipped;
            continue;
        }
        if (!pipeline) {
            size = frameSize;
            first = picture.received;
            pipeline = std::make_unique<Pipeline>(file, *size);
        }
        // A frame of another size is counted but still sent under the first frame's caps.
        if (frameSize->width != size->width || frameSize->height != size->height)
            ++summary.otherSize;
        if (held) {
            // Example: with the held frame at 2.00 s and this one at 2.04 s, the held frame goes
            // out at 2.00 s less `first`, with a duration of 40 ms.
            lastDuration = picture.received - held->received;
            push(*held, lastDuration);
        }
        held = std::move(picture);
    }
    // No pipeline means the range held no readable picture.
    if (!pipeline)
        throw std::runtime_error("no pictures to export in " + reader.path() + " between the given times");
    // The last frame has no successor, so it gets the previous frame's duration, or 100 ms when it
    // is the only frame.
    push(*held, lastDuration);
    pipeline->finish();
    return summary;
}

}  // namespace rangeplay
