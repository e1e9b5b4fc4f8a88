// Undo and redo of editing steps on the scene tables. A step keeps only what it changed: before an
// editing operation changes a value (a record, a list entry, a size field) it touches the value,
// and the open step keeps the value's old copy. Undo swaps the kept copies with the live values, so
// the same swap, run the other way round, is the redo. Touching outside an open step keeps nothing,
// so batch tools that never open a step pay nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace history {

// An arc the graph may have to add or take away when a step is undone or redone: the graph shows
// it when the tables hold the link after the swap.
struct Arc {
    std::string parent, child;
};

namespace detail {
struct Entry {
    std::function<void()> swap;    // exchanges the kept copy with the live value
    std::size_t bytes;             // what the kept copy costs
    // True when the live value still equals the kept copy (the step did not change it after all);
    // a step of such entries only is dropped at commit. Empty: assume changed.
    std::function<bool()> same = {};
};
bool recording();
bool seen(const void *key, std::size_t size);
void keep(Entry entry);
} // namespace detail

// Opens a step. Steps do not nest: a begin inside an open step is part of that step.
void begin();
// Closes the open step: kept when it changed anything (returns true), else dropped. A kept step
// drops every step that could have been redone.
bool commit();
// Names the open step as a user would say it ("Rename obj_3"), for the Undo and Redo items.
void name_step(const std::string &name);
// The name of the step Undo or Redo would take back or do again ("" when there is none).
std::string undo_name();
std::string redo_name();
// Notes an arc of the open step (see Arc).
void note_arc(const std::string &parent, const std::string &child);
// Takes back what the open step changed and drops it (an operation that refused after it began).
void abandon();
// Which state of the tables the history is at: the same number means the same tables (0 before
// any step). Save notes it to know whether the tables have unsaved changes.
unsigned long state();
// Forgets every step (a new scene in the tables).
void clear();

bool can_undo();
bool can_redo();
// Undoes / redoes one step; the arcs it noted go to `arcs`. False when there is none.
bool undo(std::vector<Arc> *arcs = nullptr);
bool redo(std::vector<Arc> *arcs = nullptr);

// Steps that can be undone, and the bytes the history keeps.
std::size_t undo_count();
std::size_t kept_bytes();

// Keeps the old copy of `value` (a value that stays where it is while the history lasts: a header,
// a record of a table that editing never grows).
template <class T> void touch(T &value) {
    if (!detail::recording() || detail::seen(&value, sizeof(T)))
        return;
    auto copy = std::make_shared<T>(value);
    T *at = &value;
    std::function<bool()> same;
    if constexpr (std::is_trivially_copyable_v<T>)
        same = [at, copy] { return std::memcmp(at, copy.get(), sizeof(T)) == 0; };
    detail::keep({[at, copy] { std::swap(*at, *copy); }, sizeof(T), same});
}

// Keeps the old copy of element `i` of a table that may grow (and so move) while the history lasts.
template <class T> void touch(std::vector<T> &table, std::size_t i) {
    if (!detail::recording() || i >= table.size() || detail::seen(&table[i], sizeof(T)))
        return;
    auto copy = std::make_shared<T>(table[i]);
    std::vector<T> *t = &table;
    detail::keep({[t, i, copy] { std::swap((*t)[i], *copy); }, sizeof(T)});
}

// Keeps the length of `table` before the step appends to it: undo takes the appended elements
// away (and keeps them for the redo).
template <class T> void touch_length(std::vector<T> &table) {
    if (!detail::recording() || detail::seen(&table, 0))
        return;
    auto tail = std::make_shared<std::vector<T>>();
    std::vector<T> *t = &table;
    std::size_t length = table.size();
    detail::keep({[t, tail, length] {
                      if (t->size() > length) {
                          tail->assign(std::make_move_iterator(t->begin() + std::ptrdiff_t(length)),
                                       std::make_move_iterator(t->end()));
                          t->resize(length);
                      } else {
                          for (T &v : *tail)
                              t->push_back(std::move(v));
                          tail->clear();
                      }
                  },
                  sizeof(T) * 4});
}

// One entry of a list inserted at `at` (insert true) or about to be erased from `at`: the undo
// does the opposite, the redo the same again. The list must stay where it is (see touch).
template <class T> void touch_list_entry(std::vector<T> &list, std::size_t at, bool insert, T value) {
    if (!detail::recording())
        return;
    auto state = std::make_shared<bool>(insert); // true while the entry is in the list
    std::vector<T> *l = &list;
    // Entries of one list may change more than once in a step: each keeps an entry of its own.
    detail::keep({[l, at, state, value] {
                      if (*state)
                          l->erase(l->begin() + std::ptrdiff_t(at));
                      else
                          l->insert(l->begin() + std::ptrdiff_t(at), value);
                      *state = !*state;
                  },
                  sizeof(T) + 32});
}

// Keeps the old copy of `count` words of a record's fixed part (a record of a table that editing
// never grows).
inline void touch_words(std::uint32_t *words, std::size_t count) {
    if (!detail::recording() || detail::seen(words, count * 4))
        return;
    auto copy = std::make_shared<std::vector<std::uint32_t>>(words, words + count);
    detail::keep({[words, copy] { std::swap_ranges(words, words + copy->size(), copy->begin()); },
                  count * 4, [words, copy] { return std::equal(copy->begin(), copy->end(), words); }});
}

} // namespace history
