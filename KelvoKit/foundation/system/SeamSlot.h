// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>
#include <utility>

// The installed implementation of a seam: a production one (Default), made
// on first use, until another is installed, for instance a recording one in
// tests. One slot per seam. Any thread.
template <class Seam, class Default> class SeamSlot final
{
public:
    using Pointer = std::shared_ptr<Seam>;

    SeamSlot() = delete;

    // The installed implementation.
    static Pointer get()
    {
        State& state = shared();
        std::lock_guard lock(state.mutex);
        return state.current;
    }
    // Installs the implementation (none restores a new Default) and returns
    // the previous one.
    static Pointer set(Pointer implementation)
    {
        State& state = shared();
        std::lock_guard lock(state.mutex);
        if (!implementation)
            implementation = std::make_shared<Default>();
        std::swap(state.current, implementation);
        return implementation;
    }

private:
    struct State {
        std::mutex mutex;
        Pointer current = std::make_shared<Default>();
    };

    static State& shared()
    {
        static State state;
        return state;
    }
};
