// Calls to automation objects by the name of a member.
#pragma once

#include "toolkit/Com.h"

// Calls a method or reads a property; automation objects differ in which of the two a member is. Raises what fails,
// with the object's own code when it gives one.
[[nodiscard]] Variant CallMember(const ComPtr<IDispatch>& object, const wchar_t* name,
                                 std::optional<LONG> argument = {});

// The enumerator of an automation collection.
[[nodiscard]] ComPtr<IEnumVARIANT> EnumerateMembers(const ComPtr<IDispatch>& collection);
