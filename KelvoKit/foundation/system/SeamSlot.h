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
    SeamSlot() = delete;

    // The installed implementation.
    static std::shared_ptr<Seam> get()
    {
        State& state = shared();
        std::lock_guard lock(state.mutex);
        return state.current;
    }
    // Installs the implementation (none restores a new Default) and returns
    // the previous one.
    static std::shared_ptr<Seam> set(std::shared_ptr<Seam> implementation)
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
        std::shared_ptr<Seam> current = std::make_shared<Default>();
    };

    static State& shared()
    {
        static State state;
        return state;
    }
};
