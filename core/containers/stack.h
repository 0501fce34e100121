// Stack<T>: a List<T> used last in, first out. The top is element len-1.
// Like the list, nothing is checked: pop, top and item need a non-empty stack
// and an index inside it.
#pragma once

#include "containers/list.h"

template <class T>
class Stack : public List<T> {
public:
    Stack() : List<T>(8) {}
    explicit Stack(int step) : List<T>(step) {}
    Stack(const List<T>& other) : List<T>(other) {}
    Stack(const Stack& other) : List<T>(other) {}
    ~Stack() override = default;

    Stack& operator=(const Stack& other)
    {
        if (this != &other)
            List<T>::operator=(other);
        return *this;
    }

    // The value becomes the new top.
    void push(const T& value) { this->append(value); }
    // Destroys the top element; read it with top() first.
    void pop() { this->removeLast(); }
    T* top() { return this->root + this->len - 1; }
    const T* top() const { return this->root + this->len - 1; }
    // Element i counted from the bottom (0 is the oldest).
    T* item(int i) { return this->root + i; }
    const T* item(int i) const { return this->root + i; }
    int depth() const { return this->len; }
};
