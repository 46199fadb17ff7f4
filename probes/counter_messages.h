#pragma once
// The start-up failure texts of the counter objects. Every status is the 32-bit pdh
// status printed by "%x": lower-case hexadecimal, no leading zeros, after the literal "0x".

#include <cstdint>
#include <string>

std::wstring CpuQueryMessage(uint32_t status);  // "ERROR creating query for CPUUsage object: 0x%x"
std::wstring CpuCounterMessage(uint32_t status);  // "ERROR adding counter to CPUUsage object: 0x%x"
// "ERROR creating queries for DiskUsage object: 0x%x / 0x%x". Only one query is opened, so the
// disk object passes that open's status for both placeholders.
std::wstring DiskQueryMessage(uint32_t first, uint32_t second);
std::wstring DiskReadCounterMessage(uint32_t status);   // "ERROR adding read counter to ..."
std::wstring DiskWriteCounterMessage(uint32_t status);  // "ERROR adding write counter to ..."
