#pragma once

namespace Telvix {

// The calling thread's own object of type T, made on the thread's first need and
// gone again once the thread ends; null from then on. It is reached through a plain
// pointer, which stays readable while the thread's other objects are destroyed, as
// those may still ask for it. One object a type and thread.
template<typename T>
T *threadObject()
{
    struct Owner
    {
        explicit Owner(T *&pointer) : m_pointer(pointer) { m_pointer = &object; }
        ~Owner() { m_pointer = nullptr; }
        T *&m_pointer;
        T object;
    };
    thread_local T *pointer = nullptr;
    if (!pointer) {
        // Initialised once a thread: passing here again after its end leaves it gone.
        thread_local Owner owner(pointer);
    }
    return pointer;
}

} // namespace Telvix
