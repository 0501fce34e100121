// Writing one container element to a text stream, shared by the containers
// whose print writes their elements.
#pragma once

#include <ostream>
#include <type_traits>

namespace kv_containers_detail {

// Object pointers are written as the address they hold (never as the text a
// char* designates, which may not be a string at all). Any other element is
// written with its own stream inserter; an element type without one writes
// nothing, like the kernel types whose inserters write nothing.
template <class T>
void writeElement(std::ostream& os, const T& value)
{
    if constexpr (std::is_pointer_v<T> && std::is_object_v<std::remove_pointer_t<T>>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        os << static_cast<const void*>(const_cast<const Pointee*>(value));
    } else if constexpr (requires { os << value; }) {
        os << value;
    }
}

} // namespace kv_containers_detail
