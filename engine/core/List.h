/*
 * Wraps a std::vector so that both subscript operators pass through Check before they touch an
 * element. Indices are signed, so a negative result of a handler's arithmetic is caught as such.
 * Iteration and items() reach the vector directly, without that check.
 */
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {

// An array as the behaviours use it: indexing outside it throws IndexOutOfRange, which stops
// only the handler that did it.
template <class T>
class List {
public:
    List() = default;
    List(std::initializer_list<T> items) : items_(items) {}
    explicit List(std::vector<T> items) : items_(std::move(items)) {}

    T& operator[](long long index) { return items_[Check(index)]; }
    const T& operator[](long long index) const { return items_[Check(index)]; }

    int size() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    bool Contains(long long index) const { return index >= 0 && index < size(); }

    void Add(T item) { items_.push_back(std::move(item)); }
    void Clear() { items_.clear(); }
    // A negative count empties the list; growing it appends value-initialised elements.
    void Resize(int count) { items_.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    std::vector<T>& items() { return items_; }
    const std::vector<T>& items() const { return items_; }

private:
    std::size_t Check(long long index) const {
        // The size is cast to signed for the comparison; as an unsigned value, -1 would turn into
        // a huge index. With three items, 0 to 2 pass, while -1 and 3 throw.
        if (index < 0 || index >= static_cast<long long>(items_.size())) {
            throw IndexOutOfRange("index " + std::to_string(index) + " outside a list of " +
                                  std::to_string(items_.size()));
        }
        return static_cast<std::size_t>(index);
    }

    std::vector<T> items_;
};

}  // namespace engine
