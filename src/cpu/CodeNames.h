// Core code names of the processors that came after the naming tree: by vendor,
// effective family and model, and, where one model covers several chips, by
// stepping or by a text of the brand string.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct TCodeNameRow {
    const char* Vendor;
    uint8_t Family, Model;
    int8_t Stepping;  // -1: any stepping
    const char* BrandText;  // nullptr: any brand string; else texts it contains, in order, between "*"s
    const char* CodeName;
    const char* Manufacturer;  // nullptr: the vendor branch's own
};

// Every row of the table, in order.
struct TCodeNameRows {
    const TCodeNameRow* First;
    size_t Count;
    const TCodeNameRow* begin() const { return First; }
    const TCodeNameRow* end() const { return First + Count; }
};
TCodeNameRows AllCodeNameRows();

// The first row that matches; nullptr when no row does.
const TCodeNameRow* FindCodeName(const std::string& vendor, uint8_t family, uint8_t model, uint8_t stepping,
                                 const std::string& brand);
