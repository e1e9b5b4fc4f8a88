/*
 * Holds the program's one undo history: an open step that collects entries, and two stacks of
 * closed steps. The touch templates ask recording() and seen(), then give keep() a closure that
 * swaps old and live values; commit() puts the step on the done stack, and undo() and redo() run
 * its closures and move it between the stacks. The closures hold addresses of live tables, so the
 * steps must be cleared when a new scene replaces them. The state is shared and has no lock.
 */
#include "tavo/edit/history.h"

#include <algorithm>
#include <unordered_set>

namespace history {
namespace {

struct Step {
    std::vector<detail::Entry> entries;
    std::vector<Arc> arcs;
    std::string name;
    std::size_t bytes = 0;
    unsigned long id = 0;
};

// The size belongs to the key because a record and its first field share an address: touching the
// field must not hide a later touch of the whole record.
struct KeyHash {
    std::size_t operator()(const std::pair<const void *, std::size_t> &k) const {
        return std::hash<const void *>()(k.first) ^ (k.second * 0x9e3779b97f4a7c15ULL);
    }
};

struct History {
    std::vector<Step> done;   // undone from the back
    std::vector<Step> undone; // redone from the back
    bool open = false;
    Step current;
    std::unordered_set<std::pair<const void *, std::size_t>, KeyHash> seen;
    std::size_t bytes = 0;
    unsigned long next_id = 1;
};

History &h() {
    static History history;
    return history;
}

// Must give the same sum when a step is added and when it is dropped, since commit() subtracts it
// from the running total.
std::size_t step_bytes(const Step &s) {
    std::size_t bytes = s.bytes + sizeof(Step);
    for (const Arc &a : s.arcs)
        bytes += sizeof(Arc) + a.parent.capacity() + a.child.capacity();
    bytes += s.name.capacity();
    return bytes;
}

} // namespace

namespace detail {

bool recording() {
    return h().open;
}

// Also stores the key, so only the first touch in a step keeps a copy; a later one would hold a
// half-edited value.
bool seen(const void *key, std::size_t size) {
    return key && !h().seen.insert({key, size}).second;
}

void keep(Entry entry) {
    // The entry's own cost: the closure, its shared copy and their allocations.
    h().current.bytes += entry.bytes + sizeof(Entry) + 64;
    h().current.entries.push_back(std::move(entry));
}

} // namespace detail

void begin() {
    History &s = h();
    // There is no depth count: the first commit or abandon closes the step for the outer caller
    // too.
    if (s.open)
        return;
    s.open = true;
    s.current = {};
    s.seen.clear();
}

bool commit() {
    History &s = h();
    if (!s.open)
        return false;
    s.open = false;
    s.seen.clear();
    // Values set to what they were (a dialog stored the values it showed) are no change. Only a
    // step that changed nothing at all is dropped: one entry may cover a value another kept too.
    auto &entries = s.current.entries;
    if (std::all_of(entries.begin(), entries.end(), [](const detail::Entry &e) { return e.same && e.same(); }))
        entries.clear();
    if (s.current.entries.empty()) {
        s.current = {};
        return false;
    }
    for (const Step &u : s.undone)
        s.bytes -= step_bytes(u);
    s.undone.clear();
    s.current.entries.shrink_to_fit();
    // Ids are not reused. After steps 1, 2, 3 and one undo, state() is 2; a new step gets 4, so a
    // save noted at 3 does not match it.
    s.current.id = s.next_id++;
    s.bytes += step_bytes(s.current);
    s.done.push_back(std::move(s.current));
    s.current = {};
    return true;
}

void abandon() {
    History &s = h();
    if (!s.open)
        return;
    // Newest first, as in undo(): a list position kept by an entry is right only once later
    // changes are taken back.
    for (auto e = s.current.entries.rbegin(); e != s.current.entries.rend(); ++e)
        e->swap();
    s.current = {};
    s.open = false;
    s.seen.clear();
}

unsigned long state() {
    return h().done.empty() ? 0 : h().done.back().id;
}

void name_step(const std::string &name) {
    if (h().open)
        h().current.name = name;
}

std::string undo_name() {
    return h().done.empty() ? std::string() : h().done.back().name;
}

std::string redo_name() {
    return h().undone.empty() ? std::string() : h().undone.back().name;
}

void note_arc(const std::string &parent, const std::string &child) {
    if (h().open)
        h().current.arcs.push_back({parent, child});
}

void clear() {
    History &s = h();
    s.done.clear();
    s.undone.clear();
    s.current = {};
    s.open = false;
    s.seen.clear();
    s.bytes = 0;
}

bool can_undo() {
    return !h().done.empty();
}

bool can_redo() {
    return !h().undone.empty();
}

bool undo(std::vector<Arc> *arcs) {
    History &s = h();
    if (s.open || s.done.empty())
        return false;
    Step step = std::move(s.done.back());
    s.done.pop_back();
    // The last change first: a value changed twice in a step ends at its first old copy.
    for (auto e = step.entries.rbegin(); e != step.entries.rend(); ++e)
        e->swap();
    if (arcs)
        *arcs = step.arcs;
    s.undone.push_back(std::move(step));
    return true;
}

bool redo(std::vector<Arc> *arcs) {
    History &s = h();
    if (s.open || s.undone.empty())
        return false;
    Step step = std::move(s.undone.back());
    s.undone.pop_back();
    // Oldest first, so that list insertions and erasures happen again at the positions they were
    // first made at.
    for (detail::Entry &e : step.entries)
        e.swap();
    if (arcs)
        *arcs = step.arcs;
    s.done.push_back(std::move(step));
    return true;
}

std::size_t undo_count() {
    return h().done.size();
}

std::size_t kept_bytes() {
    return h().bytes;
}

} // namespace history
