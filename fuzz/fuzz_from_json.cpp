// from-json under arbitrary documents. Beyond not crashing it checks what the command
// promises: a refused document is refused with a reason, and an accepted one writes a file
// that the reader accepts, into the same airfield, and whose JSON reads back into it again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/airfield_json.h"
#include "model/file3dz.h"
#include "tests/support/airfield_testing.h"

namespace {

using ostrane::Airfield;
using ostrane::test::InUseDifference;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_from_json: %s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Airfields are large; they are made once and reused. Nothing is reset between inputs, as
    // only the sections and records in use are compared.
    static auto* given = new Airfield;
    static auto* read = new Airfield;
    static auto* again = new Airfield;
    static std::vector<uint8_t> file;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const ostrane::FileError e = ostrane::cli::AirfieldFromJson(text, *given)) {
        if (e->empty()) Fail("a document was refused without a reason", "");
        return 0;
    }
    // The one refusal left to the writer: a name the file cannot hold.
    if (const ostrane::FileError e = ostrane::WriteAirfield(*given, file)) {
        if (e->rfind("The texture name of section ", 0) != 0) {
            Fail("an accepted document cannot be written", *e);
        }
        return 0;
    }

    if (const ostrane::FileError e = ostrane::ReadAirfield(file, *read)) {
        Fail("the written file is refused", *e);
    }
    if (const std::string d = InUseDifference(*read, *given); !d.empty()) {
        Fail("the written file reads back differently", d);
    }
    const std::string json = ostrane::cli::AirfieldToJson(*read);
    if (const ostrane::FileError e = ostrane::cli::AirfieldFromJson(json, *again)) {
        Fail("the file's JSON is refused", *e);
    }
    if (const std::string d = InUseDifference(*again, *read); !d.empty()) {
        Fail("the file's JSON reads back differently", d);
    }
    if (ostrane::cli::AirfieldToJson(*again) != json) Fail("the JSON is not written alike", "");
    return 0;
}
