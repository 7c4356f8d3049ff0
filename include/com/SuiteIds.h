// The suite's class and interface ids differ in their first field only.
#pragma once

#include <windows.h>

constexpr GUID SuiteId(unsigned long first)
{
    return {first, 0x72CB, 0x47BB, {0x99, 0xDD, 0x23, 0x17, 0x55, 0x14, 0x91, 0xDE}};
}

// Gives a declared interface its id, for __uuidof.
#define SUITE_INTERFACE_ID(Interface, first)                                                                           \
    __CRT_UUID_DECL(Interface, first, 0x72CB, 0x47BB, 0x99, 0xDD, 0x23, 0x17, 0x55, 0x14, 0x91, 0xDE)
