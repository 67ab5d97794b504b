#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// A first-in first-out queue over one block of storage that is kept when items leave, so
// a queue that cycles at a steady length takes nothing from the heap (a deque frees and
// takes a block every few dozen items). Grows by doubling when full.
template <typename T>
class RingQueue {
public:
    template <bool Const>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using Owner = std::conditional_t<Const, const RingQueue, RingQueue>;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;

        Iterator() = default;
        Iterator(Owner* queue, std::size_t index) : queue_(queue), index_(index) {}
        reference operator*() const { return (*queue_)[index_]; }
        pointer operator->() const { return &(*queue_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++index_;
            return was;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        Owner* queue_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& front() { return slots_[head_]; }
    const T& front() const { return slots_[head_]; }
    T& operator[](std::size_t i) { return slots_[(head_ + i) % slots_.size()]; }
    const T& operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }

    template <typename... Args>
    void emplace_back(Args&&... args) {
        if (size_ == slots_.size()) grow(size_ + 1);
        slots_[(head_ + size_) % slots_.size()] = T(std::forward<Args>(args)...);
        ++size_;
    }
    void push_back(T item) { emplace_back(std::move(item)); }

    // Room for `count` items in all, so that filling up to it takes nothing from the heap.
    void reserve(std::size_t count) {
        if (count > slots_.size()) grow(count);
    }
    std::size_t capacity() const { return slots_.size(); }

    void pop_front() {
        slots_[head_] = T(); // lets go of what the item holds now, as a deque would
        head_ = (head_ + 1) % slots_.size();
        --size_;
    }

    // Drops the items that match, keeping the order of the rest.
    template <typename Predicate>
    void removeIf(Predicate matches) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            if (matches(std::as_const((*this)[i]))) continue;
            if (kept != i) (*this)[kept] = std::move((*this)[i]);
            ++kept;
        }
        while (size_ > kept) {
            (*this)[size_ - 1] = T();
            --size_;
        }
    }

    void clear() {
        while (!empty()) pop_front();
        head_ = 0;
    }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

private:
    // To at least `count` slots, doubling at least, so a queue filled item by item moves its
    // items a few times only.
    void grow(std::size_t count) {
        std::vector<T> bigger(std::max(count, slots_.empty() ? std::size_t{8} : slots_.size() * 2));
        for (std::size_t i = 0; i < size_; ++i) bigger[i] = std::move((*this)[i]);
        slots_ = std::move(bigger);
        head_ = 0;
    }

    std::vector<T> slots_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

} // namespace engine
