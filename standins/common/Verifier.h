// A stand-in never keeps a secret, only what lets it recognize one.
#pragma once

#include "toolkit/Win32.h"

#include <string>
#include <vector>

[[nodiscard]] std::wstring MakeVerifier(std::wstring_view secret);
[[nodiscard]] bool MatchesVerifier(std::wstring_view secret, std::wstring_view verifier);

[[nodiscard]] std::vector<BYTE> RandomBytes(size_t count);
