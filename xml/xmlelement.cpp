/*
 * Holds counted handles on element bodies that live in an arena. Each XmlElement shares one
 * XmlElementBody, adding a handle through acquire and dropping it through release. Readers check
 * for a null body and the index range, then read the body's packed arrays. Edits that add or
 * remove items copy those arrays into XmlContentLists, change them, and write them back with
 * assignLists. Updates instead replace strings in place. Removing a child detaches it and frees
 * its subtree only when no handle reaches any body in it.
 */
#include "xml/xmlelement.h"
#include "xml/xmlchars_p.h"
#include "xml/xmlelementbody_p.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

using namespace xml;

namespace xml {
namespace {

// xmlClearMarkerEntry indexes this table by a marker's integer value. Each entry holds the opening
// text, its length and the closing text.
const XmlClearMarkerEntry markerTable[] = {
    {"<![CDATA[", 9, "]]>"},
    {"<!DOCTYPE", 9, ">"},
    {"<PRE>", 5, "</PRE>"},
    {"<Script>", 8, "</Script>"},
    {"<!--", 4, "-->"},
};

}  // namespace
}  // namespace xml

const XmlClearMarkerEntry& xmlClearMarkerEntry(XmlClearMarker marker)
{
    return markerTable[static_cast<int>(marker)];
}

// --- body -------------------------------------------------------------------------------------

bool XmlElementBody::live() const
{
    // A body counts as live if it or any ancestor holds a handle, found by following parent links
    // upward.
    for (const XmlElementBody* b = this; b != nullptr; b = b->parent) {
        if (b->handles.load(std::memory_order_relaxed) > 0)
            return true;
    }
    return false;
}

// First collects the subtree breadth first; a handle on any body in it stops everything.
// Otherwise, a first pass frees each body's owned strings and arrays, and a second pass destroys
// the bodies marked bodyOwned. Bodies without that mark stay in the arena.
void XmlElementBody::reclaimIfUnreachable(XmlElementBody* body)
{
    std::vector<XmlElementBody*> subtree{body};
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        if (subtree[i]->handles.load(std::memory_order_relaxed) > 0)
            return;
        for (XmlElementBody* child : subtree[i]->children())
            subtree.push_back(child);
    }
    XmlArena& arena = *body->arena;
    for (XmlElementBody* b : subtree) {
        for (const XmlAttribute& a : b->attributes())
            freeItem(arena, a);
        for (const XmlTextItem& t : b->texts())
            freeItem(arena, t);
        for (const XmlClearSection& c : b->clears())
            freeItem(arena, c);
        if (b->nameOwned)
            arena.freeOwned(const_cast<char*>(b->name));
        if (b->arraysOwned)
            arena.freeOwned(b->arrays);
    }
    for (XmlElementBody* b : subtree) {
        if (b->bodyOwned) {
            b->~XmlElementBody();
            arena.freeOwned(b);
        }
    }
}

// Frees only the strings marked owned. Strings from parsing stay in the arena.
void XmlElementBody::freeItem(XmlArena& arena, const XmlAttribute& a)
{
    if (a.nameOwned_)
        arena.freeOwned(const_cast<char*>(a.name_));
    if (a.valueOwned_)
        arena.freeOwned(const_cast<char*>(a.value_));
}

void XmlElementBody::freeItem(XmlArena& arena, const XmlTextItem& t)
{
    if (t.owned)
        arena.freeOwned(const_cast<char*>(t.data));
}

void XmlElementBody::freeItem(XmlArena& arena, const XmlClearSection& c)
{
    if (c.owned_)
        arena.freeOwned(const_cast<char*>(c.content_));
}

namespace xml {
namespace {

// Item lengths are 32-bit; longer texts are refused by editing (and by the parser).
bool lengthFits(std::size_t length) { return length < std::numeric_limits<std::uint32_t>::max(); }

}  // namespace

// Each order entry is index * 4 + kind: the low two bits give the kind, and the rest give the
// position in that kind's array. A position out of range appends. The new index counts the
// same-kind entries before the position, and later same-kind entries move up by one. For example,
// inserting a child at position 2 of [child 0, text 0, child 1] gives index 1 and turns the old
// child 1 into child 2.
int insertOrderEntry(std::vector<std::int32_t>& order, XmlContentKind kind, int position)
{
    const int size = static_cast<int>(order.size());
    if (position < 0 || position > size)
        position = size;
    int index = 0;
    for (int i = 0; i < position; ++i) {
        if ((order[static_cast<std::size_t>(i)] & 3) == kind)
            ++index;
    }
    for (int i = position; i < size; ++i) {
        if ((order[static_cast<std::size_t>(i)] & 3) == kind)
            order[static_cast<std::size_t>(i)] += 4;
    }
    order.insert(order.begin() + position, index * 4 + kind);
    return index;
}

// After the entry goes, higher indexes of the same kind drop by one, matching the erase from that
// kind's array.
void eraseOrderEntry(std::vector<std::int32_t>& order, XmlContentKind kind, int index)
{
    const std::int32_t entry = index * 4 + kind;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == entry) {
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    for (std::int32_t& e : order) {
        if ((e & 3) == kind && (e >> 2) > index)
            e -= 4;
    }
}

}  // namespace xml

// --- handle -----------------------------------------------------------------------------------

XmlElement::XmlElement(const XmlElement& other) noexcept : body_(other.body_)
{
    // A copy shares the body and adds one handle.
    if (body_ != nullptr)
        XmlElementBody::acquire(body_);
}

XmlElement::XmlElement(XmlElement&& other) noexcept : body_(std::exchange(other.body_, nullptr)) {}

XmlElement& XmlElement::operator=(const XmlElement& other) noexcept
{
    // Acquiring before releasing means self-assignment never drops the last handle first.
    if (other.body_ != nullptr)
        XmlElementBody::acquire(other.body_);
    XmlElementBody::release(std::exchange(body_, other.body_));
    return *this;
}

XmlElement& XmlElement::operator=(XmlElement&& other) noexcept
{
    // Without this check, a self-move would release the body and leave the handle null.
    if (this != &other)
        XmlElementBody::release(std::exchange(body_, std::exchange(other.body_, nullptr)));
    return *this;
}

XmlElement::~XmlElement() { XmlElementBody::release(body_); }

// One shared empty handle, for methods that return a reference when there is nothing to give.
const XmlElement& XmlElement::emptyElement()
{
    static const XmlElement empty;
    return empty;
}

// A too-long name gives an empty handle, and a null name leaves the body unnamed. The new arena is
// sized for the body, the name and 256 spare bytes. The root body is placed with allocate, not
// allocateOwned.
XmlElement XmlElement::create(const char* name, bool declaration)
{
    const std::size_t nameLength = name ? std::strlen(name) : 0;
    if (!lengthFits(nameLength))
        return XmlElement();
    XmlArena* arena = XmlArena::create(sizeof(XmlElementBody) + nameLength + 1 + 256);
    auto* body = new (arena->allocate(sizeof(XmlElementBody))) XmlElementBody;
    body->arena = arena;
    if (name != nullptr) {
        body->name = arena->copyOwned(name, nameLength);
        body->nameOwned = true;
        body->hasName = true;
    }
    body->declaration = declaration;
    // Every handle built from a body in this file is preceded by acquire, which the destructor's
    // release balances.
    XmlElementBody::acquire(body);
    return XmlElement(body);
}

const char* XmlElement::name() const { return body_ != nullptr && body_->hasName ? body_->name : nullptr; }

bool XmlElement::isDeclaration() const { return body_ != nullptr && body_->declaration; }

XmlElement XmlElement::parent() const
{
    // A parent that is not live (no handle on it or any ancestor) is not handed out.
    if (body_ == nullptr || body_->parent == nullptr || !body_->parent->live())
        return XmlElement();
    XmlElementBody::acquire(body_->parent);
    return XmlElement(body_->parent);
}

int XmlElement::childCount() const { return body_ ? static_cast<int>(body_->children().size) : 0; }

// Names match without ASCII case, and unnamed children never match.
int XmlElement::childCount(const char* name) const
{
    if (body_ == nullptr || name == nullptr)
        return 0;
    int count = 0;
    for (const XmlElementBody* c : body_->children()) {
        if (c->hasName && equalNoCase(c->name, name))
            ++count;
    }
    return count;
}

XmlElement XmlElement::child(int index) const
{
    if (body_ == nullptr || index < 0 || index >= childCount())
        return XmlElement();
    XmlElementBody* c = body_->children()[static_cast<std::size_t>(index)];
    XmlElementBody::acquire(c);
    return XmlElement(c);
}

// `position` is an in/out cursor. The search starts at *position, and a match sets it one past the
// match, so repeated calls walk all same-named children. With children a, b, a and *position 0,
// the calls return child 0 (position 1), then child 2 (position 3), then an empty handle. Negative
// starts are skipped up to 0.
XmlElement XmlElement::child(const char* name, int* position) const
{
    if (body_ == nullptr || name == nullptr)
        return XmlElement();
    const int count = childCount();
    for (int i = position ? *position : 0; i < count; ++i) {
        if (i < 0)
            continue;
        XmlElementBody* c = body_->children()[static_cast<std::size_t>(i)];
        if (c->hasName && equalNoCase(c->name, name)) {
            if (position != nullptr)
                *position = i + 1;
            XmlElementBody::acquire(c);
            return XmlElement(c);
        }
    }
    return XmlElement();
}

int XmlElement::textCount() const { return body_ ? static_cast<int>(body_->texts().size) : 0; }

const char* XmlElement::text(int index) const
{
    if (body_ == nullptr || index < 0 || index >= textCount())
        return nullptr;
    return body_->texts()[static_cast<std::size_t>(index)].data;
}

std::string_view XmlElement::textBytes(int index) const
{
    if (body_ == nullptr || index < 0 || index >= textCount())
        return {};
    return body_->texts()[static_cast<std::size_t>(index)].bytes();
}

int XmlElement::attributeCount() const { return body_ ? static_cast<int>(body_->attributes().size) : 0; }

const XmlAttribute* XmlElement::attributeAt(int index) const
{
    if (body_ == nullptr || index < 0 || index >= attributeCount())
        return nullptr;
    return &body_->attributes()[static_cast<std::size_t>(index)];
}

// Uses the same cursor as child(name, position), comparing names without ASCII case.
const char* XmlElement::attribute(const char* name, int* position) const
{
    if (body_ == nullptr || name == nullptr)
        return nullptr;
    const int count = attributeCount();
    for (int i = position ? *position : 0; i < count; ++i) {
        if (i < 0)
            continue;
        const XmlAttribute& a = body_->attributes()[static_cast<std::size_t>(i)];
        if (equalNoCase(a.name_, name)) {
            if (position != nullptr)
                *position = i + 1;
            return a.value();
        }
    }
    return nullptr;
}

bool XmlElement::isAttributeSet(const char* name) const
{
    if (body_ == nullptr || name == nullptr)
        return false;
    for (const XmlAttribute& a : body_->attributes()) {
        if (equalNoCase(a.name_, name))
            return true;
    }
    return false;
}

int XmlElement::clearCount() const { return body_ ? static_cast<int>(body_->clears().size) : 0; }

const XmlClearSection* XmlElement::clearAt(int index) const
{
    if (body_ == nullptr || index < 0 || index >= clearCount())
        return nullptr;
    return &body_->clears()[static_cast<std::size_t>(index)];
}

// Attributes come first, followed by the order entries that give children, texts and clears in
// document order.
int XmlElement::contentCount() const
{
    return body_ ? attributeCount() + static_cast<int>(body_->order().size) : 0;
}

// With 2 attributes, index 3 reads order entry 1. entry >> 2 is its index within its kind and
// entry & 3 is the kind. A child item carries a new handle.
XmlContent XmlElement::contentAt(int index) const
{
    XmlContent item;
    if (body_ == nullptr || index < 0 || index >= contentCount())
        return item;
    if (index < attributeCount()) {
        item.kind = XmlContentAttribute;
        item.attribute = attributeAt(index);
        return item;
    }
    const std::int32_t entry = body_->order()[static_cast<std::size_t>(index - attributeCount())];
    const int at = entry >> 2;
    item.kind = static_cast<XmlContentKind>(entry & 3);
    switch (item.kind) {
    case XmlContentChild: item.child = child(at); break;
    case XmlContentText: item.text = text(at); break;
    case XmlContentClear: item.clear = clearAt(at); break;
    // Kind bits that name none of the three give XmlContentNothing.
    default: item.kind = XmlContentNothing; break;
    }
    return item;
}

// --- editing ----------------------------------------------------------------------------------
// New and changed items are owned blocks of the document's arena; what they replace is freed if
// it was one too (parsed items stay in the arena until the document goes).

XmlElement XmlElement::addChild(const char* name, bool declaration, int position)
{
    // The new body sits in an owned block marked bodyOwned, so reclaimIfUnreachable can destroy it
    // after a later removal. `position` counts across the whole order list of children, texts and
    // clears, not among children alone; out of range appends.
    const std::size_t nameLength = name ? std::strlen(name) : 0;
    if (body_ == nullptr || !lengthFits(nameLength))
        return XmlElement();
    XmlArena& arena = *body_->arena;
    auto* made = new (arena.allocateOwned(sizeof(XmlElementBody))) XmlElementBody;
    made->bodyOwned = true;
    made->arena = &arena;
    made->parent = body_;
    made->declaration = declaration;
    if (name != nullptr) {
        made->name = arena.copyOwned(name, nameLength);
        made->nameOwned = true;
        made->hasName = true;
    }
    XmlContentLists lists = body_->takeLists();
    const int index = insertOrderEntry(lists.order, XmlContentChild, position);
    lists.children.insert(lists.children.begin() + index, made);
    body_->assignLists(lists);
    XmlElementBody::acquire(made);
    return XmlElement(made);
}

// `position` counts among attributes only, since they have no order entries. A null value leaves
// the attribute without a value. The returned pointer is into the rebuilt array, which any later
// edit that calls assignLists frees.
const XmlAttribute* XmlElement::addAttribute(const char* name, const char* value, int position)
{
    const std::size_t nameLength = name ? std::strlen(name) : 0;
    const std::size_t valueLength = value ? std::strlen(value) : 0;
    if (body_ == nullptr || name == nullptr || !lengthFits(nameLength) || !lengthFits(valueLength))
        return nullptr;
    XmlAttribute made;
    made.name_ = body_->arena->copyOwned(name, nameLength);
    made.nameOwned_ = true;
    if (value != nullptr) {
        made.value_ = body_->arena->copyOwned(value, valueLength);
        made.valueLength_ = static_cast<std::uint32_t>(valueLength);
        made.valueOwned_ = true;
        made.hasValue_ = true;
    }
    XmlContentLists lists = body_->takeLists();
    const int size = static_cast<int>(lists.attributes.size());
    if (position < 0 || position > size)
        position = size;
    lists.attributes.insert(lists.attributes.begin() + position, made);
    body_->assignLists(lists);
    return attributeAt(position);
}

const char* XmlElement::addText(const char* text, int position)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    if (body_ == nullptr || text == nullptr || !lengthFits(length))
        return nullptr;
    // An owned copy of the text with its byte length.
    const XmlTextItem made{body_->arena->copyOwned(text, length), static_cast<std::uint32_t>(length), true};
    XmlContentLists lists = body_->takeLists();
    const int index = insertOrderEntry(lists.order, XmlContentText, position);
    lists.texts.insert(lists.texts.begin() + index, made);
    body_->assignLists(lists);
    return this->text(index);
}

const XmlClearSection* XmlElement::addClear(const char* content, XmlClearMarker marker, int position)
{
    const std::size_t length = content ? std::strlen(content) : 0;
    if (body_ == nullptr || content == nullptr || !lengthFits(length))
        return nullptr;
    XmlClearSection made;
    made.content_ = body_->arena->copyOwned(content, length);
    made.length_ = static_cast<std::uint32_t>(length);
    made.marker_ = static_cast<std::uint8_t>(marker);
    made.owned_ = true;
    XmlContentLists lists = body_->takeLists();
    const int index = insertOrderEntry(lists.order, XmlContentClear, position);
    lists.clears.insert(lists.clears.begin() + index, made);
    body_->assignLists(lists);
    return clearAt(index);
}

// A null name stores "" with hasName false, so name() returns null. The copy is made before the
// old owned name is freed, so passing in this element's own name() still reads live memory.
bool XmlElement::updateName(const char* name)
{
    const std::size_t length = name ? std::strlen(name) : 0;
    if (body_ == nullptr || !lengthFits(length))
        return false;
    XmlArena& arena = *body_->arena;
    const char* made = name ? arena.copyOwned(name, length) : "";
    if (body_->nameOwned)
        arena.freeOwned(const_cast<char*>(body_->name));
    body_->name = made;
    body_->nameOwned = name != nullptr;
    body_->hasName = name != nullptr;
    return true;
}

// Works in place without rebuilding the arrays, so earlier attribute pointers stay valid. A null
// value stores "" with no value flag, and a null newName keeps the name. New strings are copied
// before the old ones are freed.
const XmlAttribute* XmlElement::updateAttribute(int index, const char* value, const char* newName)
{
    const std::size_t valueLength = value ? std::strlen(value) : 0;
    const std::size_t nameLength = newName ? std::strlen(newName) : 0;
    if (body_ == nullptr || index < 0 || index >= attributeCount() || !lengthFits(valueLength) ||
        !lengthFits(nameLength))
        return nullptr;
    XmlArena& arena = *body_->arena;
    XmlAttribute& a = body_->attributes()[static_cast<std::size_t>(index)];
    const char* madeValue = value ? arena.copyOwned(value, valueLength) : "";
    if (a.valueOwned_)
        arena.freeOwned(const_cast<char*>(a.value_));
    a.value_ = madeValue;
    a.valueLength_ = static_cast<std::uint32_t>(valueLength);
    a.valueOwned_ = value != nullptr;
    a.hasValue_ = value != nullptr;
    if (newName != nullptr) {
        const char* madeName = arena.copyOwned(newName, nameLength);
        if (a.nameOwned_)
            arena.freeOwned(const_cast<char*>(a.name_));
        a.name_ = madeName;
        a.nameOwned_ = true;
    }
    return &a;
}

// Updates the first attribute whose name matches without case, or appends one if none does.
const XmlAttribute* XmlElement::updateAttribute(const char* name, const char* value)
{
    if (body_ == nullptr || name == nullptr)
        return nullptr;
    for (int i = 0; i < attributeCount(); ++i) {
        if (equalNoCase(body_->attributes()[static_cast<std::size_t>(i)].name_, name))
            return updateAttribute(i, value);
    }
    return addAttribute(name, value);
}

// Replaces the text in place, copying before freeing in case `text` is the stored string. Unlike
// updateAttribute, a null text is refused.
const char* XmlElement::updateText(int index, const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    if (body_ == nullptr || text == nullptr || index < 0 || index >= textCount() || !lengthFits(length))
        return nullptr;
    XmlTextItem& stored = body_->texts()[static_cast<std::size_t>(index)];
    const XmlTextItem made{body_->arena->copyOwned(text, length), static_cast<std::uint32_t>(length), true};
    XmlElementBody::freeItem(*body_->arena, stored);
    stored = made;
    return stored.data;
}

// Only the content changes; the marker stays.
const XmlClearSection* XmlElement::updateClear(int index, const char* content)
{
    const std::size_t length = content ? std::strlen(content) : 0;
    if (body_ == nullptr || content == nullptr || index < 0 || index >= clearCount() || !lengthFits(length))
        return nullptr;
    XmlClearSection& c = body_->clears()[static_cast<std::size_t>(index)];
    const char* made = body_->arena->copyOwned(content, length);
    XmlElementBody::freeItem(*body_->arena, c);
    c.content_ = made;
    c.length_ = static_cast<std::uint32_t>(length);
    c.owned_ = true;
    return &c;
}

// Erases the order entry and the child pointer, then clears the parent link, so live() on the
// removed body no longer counts this element's handles. A handle held on the removed child or
// inside its subtree keeps it alive as a detached tree.
bool XmlElement::removeChild(int index)
{
    if (body_ == nullptr || index < 0 || index >= childCount())
        return false;
    XmlContentLists lists = body_->takeLists();
    eraseOrderEntry(lists.order, XmlContentChild, index);
    XmlElementBody* removed = lists.children[static_cast<std::size_t>(index)];
    lists.children.erase(lists.children.begin() + index);
    body_->assignLists(lists);
    removed->parent = nullptr;
    XmlElementBody::reclaimIfUnreachable(removed);
    return true;
}

// Attributes have no order entry to erase. The owned strings are freed through the copied item,
// which points at the same strings.
bool XmlElement::removeAttribute(int index)
{
    if (body_ == nullptr || index < 0 || index >= attributeCount())
        return false;
    XmlContentLists lists = body_->takeLists();
    XmlElementBody::freeItem(*body_->arena, lists.attributes[static_cast<std::size_t>(index)]);
    lists.attributes.erase(lists.attributes.begin() + index);
    body_->assignLists(lists);
    return true;
}

// Erases the order entry, frees the text's owned string, then rebuilds the arrays without it.
bool XmlElement::removeText(int index)
{
    if (body_ == nullptr || index < 0 || index >= textCount())
        return false;
    XmlContentLists lists = body_->takeLists();
    eraseOrderEntry(lists.order, XmlContentText, index);
    XmlElementBody::freeItem(*body_->arena, lists.texts[static_cast<std::size_t>(index)]);
    lists.texts.erase(lists.texts.begin() + index);
    body_->assignLists(lists);
    return true;
}

// Follows the same steps as removeText, applied to the clear sections.
bool XmlElement::removeClear(int index)
{
    if (body_ == nullptr || index < 0 || index >= clearCount())
        return false;
    XmlContentLists lists = body_->takeLists();
    eraseOrderEntry(lists.order, XmlContentClear, index);
    XmlElementBody::freeItem(*body_->arena, lists.clears[static_cast<std::size_t>(index)]);
    lists.clears.erase(lists.clears.begin() + index);
    body_->assignLists(lists);
    return true;
}
