#include "walk/number_format.h"

#include <algorithm>
#include <charconv>

std::string format_fixed(double value, int decimals)
{
    // to_chars is locale-independent and rounds the exact binary value, ties to even, like glibc's
    // printf. The buffer holds the longest result: a sign, the 309 digits of the largest double,
    // the point and 17 decimals.
    char buffer[340];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                      std::clamp(decimals, 0, 17));
    return std::string(buffer, result.ptr);
}
