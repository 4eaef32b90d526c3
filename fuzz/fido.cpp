// Gateway addresses as From: headers bring them: any bytes give an answer no longer
// than the text, and a text without the gateway's domain comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "common/Tools.h"
#include "fido/FidoAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string ftn = ExtractFtnAddress(text);
    if (text.find(FidoGatewaySuffix) == std::string::npos) {
        FUZZ_CHECK(ftn == text);
    } else {
        // The labels lie after the first "@" and before the domain; the answer is made
        // of pieces of them that do not overlap, and at most three separators.
        std::string labels = text.substr(text.find('@') == std::string::npos ? 0 : text.find('@') + 1);
        labels = labels.substr(0, labels.find(FidoGatewaySuffix));
        FUZZ_CHECK(ftn.size() <= labels.size() + 3);
        FUZZ_CHECK(ftn.size() <= text.size());
    }
    const std::string trimmed = TrimBlanks(text);
    FUZZ_CHECK(trimmed.size() <= text.size());
    FUZZ_CHECK(trimmed.empty() ||
               (trimmed.front() != ' ' && trimmed.front() != '\t' && trimmed.back() != ' ' && trimmed.back() != '\t'));
    return 0;
}
