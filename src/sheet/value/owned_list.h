#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace KS {

// Walks an owning vector and hands out its plain pointers, as T when the
// vector keeps them as a base class of T.
template <typename T, typename Stored = T> class OwnedListIterator
{
public:
    using Base = typename std::vector<std::unique_ptr<Stored>>::const_iterator;
    using iterator_category = std::input_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    OwnedListIterator() = default;
    explicit OwnedListIterator(Base it) : m_it(it) {}

    T* operator*() const { return static_cast<T*>(m_it->get()); }
    OwnedListIterator& operator++()
    {
        ++m_it;
        return *this;
    }
    OwnedListIterator operator++(int)
    {
        OwnedListIterator before = *this;
        ++m_it;
        return before;
    }
    OwnedListIterator operator+(difference_type n) const { return OwnedListIterator(m_it + n); }
    difference_type operator-(const OwnedListIterator& other) const { return m_it - other.m_it; }
    bool operator==(const OwnedListIterator& other) const { return m_it == other.m_it; }
    bool operator!=(const OwnedListIterator& other) const { return m_it != other.m_it; }
    Base base() const { return m_it; }

private:
    Base m_it;
};

// What an owner hands out of a std::vector<std::unique_ptr<T>>: it reads like
// the vector of plain pointers it replaces (walking, indexing, front and back
// give T*), and what is pushed onto it belongs to the owner from then on.
// Removing an object through the view deletes it. Vector is const for the
// read-only view; it may keep its objects as a base class of T, so that its
// owner needs no more than the base.
template <typename T, typename Vector = std::vector<std::unique_ptr<T>>> class OwnedList
{
public:
    using Stored = typename std::remove_const_t<Vector>::value_type::element_type;
    using const_iterator = OwnedListIterator<T, Stored>;
    using iterator = const_iterator;
    using value_type = T*;
    using size_type = std::size_t;

    explicit OwnedList(Vector& objects) : m_objects(&objects) {}

    size_type size() const { return m_objects->size(); }
    bool empty() const { return m_objects->empty(); }
    T* operator[](size_type index) const { return static_cast<T*>((*m_objects)[index].get()); }
    T* at(size_type index) const { return static_cast<T*>(m_objects->at(index).get()); }
    T* front() const { return static_cast<T*>(m_objects->front().get()); }
    T* back() const { return static_cast<T*>(m_objects->back().get()); }
    const_iterator begin() const { return const_iterator(m_objects->cbegin()); }
    const_iterator end() const { return const_iterator(m_objects->cend()); }

    // A copy of the pointers, for callers that keep a list of their own.
    operator std::vector<T*>() const { return std::vector<T*>(begin(), end()); }

    void push_back(std::unique_ptr<T> object) const { m_objects->push_back(std::move(object)); }
    // Takes the object over.
    void push_back(T* object) const { m_objects->emplace_back(object); }
    void pop_back() const { m_objects->pop_back(); }
    // Deletes the objects, last first.
    void clear() const
    {
        while (!m_objects->empty())
            m_objects->pop_back();
    }

private:
    Vector* m_objects;
};

// Walks a vector of shared pointers kept as a base class of T and hands them
// out as shared pointers of T.
template <typename T, typename Stored> class SharedListIterator
{
public:
    using Base = typename std::vector<std::shared_ptr<Stored>>::const_iterator;
    using iterator_category = std::input_iterator_tag;
    using value_type = std::shared_ptr<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::shared_ptr<T>;

    SharedListIterator() = default;
    explicit SharedListIterator(Base it) : m_it(it) {}

    std::shared_ptr<T> operator*() const { return std::static_pointer_cast<T>(*m_it); }
    SharedListIterator& operator++()
    {
        ++m_it;
        return *this;
    }
    SharedListIterator operator++(int)
    {
        SharedListIterator before = *this;
        ++m_it;
        return before;
    }
    bool operator==(const SharedListIterator& other) const { return m_it == other.m_it; }
    bool operator!=(const SharedListIterator& other) const { return m_it != other.m_it; }

private:
    Base m_it;
};

// What an owner hands out of a std::vector<std::shared_ptr<Stored>> whose
// objects are all a T: it reads like the std::vector<std::shared_ptr<T>> it
// stands for, so that the owner needs no more than the base class.
template <typename T, typename Stored> class SharedList
{
public:
    using const_iterator = SharedListIterator<T, Stored>;
    using iterator = const_iterator;
    using value_type = std::shared_ptr<T>;
    using size_type = std::size_t;

    explicit SharedList(std::vector<std::shared_ptr<Stored>>& objects) : m_objects(&objects) {}

    size_type size() const { return m_objects->size(); }
    bool empty() const { return m_objects->empty(); }
    std::shared_ptr<T> operator[](size_type index) const
    {
        return std::static_pointer_cast<T>((*m_objects)[index]);
    }
    std::shared_ptr<T> front() const { return std::static_pointer_cast<T>(m_objects->front()); }
    std::shared_ptr<T> back() const { return std::static_pointer_cast<T>(m_objects->back()); }
    const_iterator begin() const { return const_iterator(m_objects->cbegin()); }
    const_iterator end() const { return const_iterator(m_objects->cend()); }

    void push_back(std::shared_ptr<T> object) const { m_objects->push_back(std::move(object)); }
    // Drops the owner's share of each object, last first.
    void clear() const
    {
        while (!m_objects->empty())
            m_objects->pop_back();
    }

private:
    std::vector<std::shared_ptr<Stored>>* m_objects;
};

template <typename T> using ConstOwnedList = OwnedList<T, const std::vector<std::unique_ptr<T>>>;

// Deletes the objects of an owning vector, last first, as the owners always did.
template <typename T> void deleteBackToFront(std::vector<std::unique_ptr<T>>& objects)
{
    while (!objects.empty())
        objects.pop_back();
}

} // namespace KS
