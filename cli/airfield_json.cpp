#include "cli/airfield_json.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/float_text.h"

namespace ostrane::cli {

namespace {

// Numbers that are no whole number are parsed straight into 32-bit floats, so that a decimal
// is rounded once, to the nearest float, and never through a double first.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// ---- Writing

void AppendCoordinate(std::string& out, const char* name, float value) {
    out += '"';
    out += name;
    out += "\": ";
    if (value == 0 && std::signbit(value)) {
        // "-0" would read as the integer 0 to most JSON readers, and lose its sign there.
        out += "-0.0";
    } else if (std::isfinite(value)) {
        out += ExactText(value);
    } else {
        out += "{\"bits\": \"";
        out += BitsText(value);
        out += "\"}";
    }
}

// ---- Reading

// A refusal: where in the document (a path, empty for the whole document) and what is wrong.
struct Refusal {
    std::string path;
    std::string what;
};

[[noreturn]] void Refuse(std::string path, std::string what) {
    throw Refusal{std::move(path), std::move(what)};
}

// The places a value can take in an airfield's document. A container's kind is the place it
// fills; what its items or members fill follows from it.
enum class Place {
    kDocument,
    kSchema,
    kSections,
    kSection,
    kTexture,
    kPoints,
    kPoint,
    kCoordinate,
    kBits,
    kElements,
    kElement,
    kCorner,
};

const char* Expected(Place place) {
    switch (place) {
        case Place::kDocument:
            return "an object";
        case Place::kSection:
            return "a section object";
        case Place::kSchema:
        case Place::kTexture:
        case Place::kBits:
            return "a string";
        case Place::kPoint:
            return "a point object";
        case Place::kCoordinate:
            return "a number or {\"bits\": \"0x...\"}";
        case Place::kElement:
            return "an array of three corners";
        case Place::kCorner:
            return "a whole number";
        default:
            return "an array";
    }
}

// The members each object may have, in the order their absence is told; all of them are
// required but the document's "$schema", which lets editors find the document's schema.
constexpr std::string_view kDocumentMembers[] = {"sections", "$schema"};
constexpr std::string_view kSectionMembers[] = {"texture", "points", "elements"};
constexpr std::string_view kPointMembers[] = {"x", "y", "z", "u", "v"};
constexpr std::string_view kBitsMembers[] = {"bits"};

std::size_t RequiredMembers(Place place, std::size_t members) {
    return place == Place::kDocument ? 1 : members;
}

std::span<const std::string_view> MembersOf(Place place) {
    switch (place) {
        case Place::kDocument:
            return kDocumentMembers;
        case Place::kSection:
            return kSectionMembers;
        case Place::kPoint:
            return kPointMembers;
        default:
            return kBitsMembers;
    }
}

// Whether a number's text is a whole number, written without a fraction or an exponent.
bool WholeNumberText(std::string_view text) {
    return text.find_first_of(".eE") == std::string_view::npos;
}

// Reads the document straight into the airfield as the parser goes, refusing at the first
// value that does not fit its place: a wrong type, an unknown or repeated member, the item
// after the last one a capacity allows. Nothing is built on the side, so a document costs
// time in proportion to what of it is read, and no more than an airfield's worth of it is.
class AirfieldReader : public nlohmann::json_sax<Json> {
  public:
    AirfieldReader(std::string_view text, Airfield& airfield) : text_(text), airfield_(airfield) {}

    // The parser's own refusal, kept for AirfieldFromJson to word.
    const std::optional<std::string>& malformed() const { return malformed_; }

    bool null() override { return Mismatch("null"); }
    bool boolean(bool value) override { return Mismatch(value ? "true" : "false"); }
    bool number_integer(number_integer_t n) override {
        const Place place = Next();
        if (place == Place::kCoordinate) {
            // Only a number written with a minus sign comes as signed, so a signed zero was
            // written "-0".
            *coordinate_ = n == 0 ? -0.0f : static_cast<float>(n);
        } else if (place == Place::kCorner) {
            if (n < -32768 || n > 32767) CornerOutside(std::to_string(n));
            StoreCorner(static_cast<int16_t>(n));
        } else {
            return Mismatch("a number");
        }
        return Completed();
    }
    bool number_unsigned(number_unsigned_t n) override {
        const Place place = Next();
        if (place == Place::kCoordinate) {
            *coordinate_ = static_cast<float>(n);
        } else if (place == Place::kCorner) {
            if (n > 32767) CornerOutside(std::to_string(n));
            StoreCorner(static_cast<int16_t>(n));
        } else {
            return Mismatch("a number");
        }
        return Completed();
    }
    bool number_float(number_float_t value, const string_t& text) override {
        const Place place = Next();
        if (place == Place::kCoordinate) {
            *coordinate_ = value;
        } else if (place == Place::kCorner) {
            NotACorner(text);
        } else {
            return Mismatch("a number");
        }
        return Completed();
    }
    bool string(string_t& value) override {
        const Place place = Next();
        if (place == Place::kSchema) {
            // The schema's name is the editor's concern, not the airfield's.
        } else if (place == Place::kTexture) {
            Current().texture = std::move(value);
        } else if (place == Place::kBits) {
            const auto single = FloatFromBitsText(value);
            if (!single) Refuse(Path(), "expected \"0x\" followed by eight hexadecimal digits");
            *coordinate_ = *single;
        } else {
            return Mismatch("a string");
        }
        return Completed();
    }
    bool binary(binary_t&) override { return Mismatch("binary data"); }

    bool start_object(std::size_t) override {
        const Place place = Next();
        switch (place) {
            case Place::kDocument:
            case Place::kSection:
            case Place::kPoint:
            case Place::kCoordinate:
                break;
            default:
                return Mismatch("an object");
        }
        Enter(place);
        return true;
    }
    bool key(string_t& name) override {
        Frame& top = frames_.back();
        const auto names = MembersOf(top.place);
        const auto found =
            std::find_if(names.begin(), names.end(), [&](std::string_view n) { return name == n; });
        if (found == names.end())
            Refuse(PathOf(frames_.size() - 1), "unknown member " + Quoted(name));
        const auto bit = 1u << (found - names.begin());
        if (top.seen & bit) {
            Refuse(PathOf(frames_.size() - 1), "the member " + Quoted(name) + " is given twice");
        }
        top.seen |= bit;
        top.member = static_cast<int>(found - names.begin());
        if (top.place == Place::kPoint) {
            PointRec& pt = Current().points[Current().numpoints - 1];
            float* const fields[] = {&pt.x, &pt.y, &pt.z, &pt.u, &pt.v};
            coordinate_ = fields[top.member];
        }
        return true;
    }
    bool end_object() override {
        const Frame& top = frames_.back();
        const auto names = MembersOf(top.place);
        for (std::size_t k = 0; k < RequiredMembers(top.place, names.size()); ++k) {
            if (!(top.seen & (1u << k))) {
                Refuse(PathOf(frames_.size() - 1),
                       "the member \"" + std::string(names[k]) + "\" is missing");
            }
        }
        return Leave();
    }
    bool start_array(std::size_t) override {
        const Place place = Next();
        switch (place) {
            case Place::kSections:
                airfield_.numsections = 0;
                break;
            case Place::kPoints:
                Current().numpoints = 0;
                break;
            case Place::kElements:
                Current().numelements = 0;
                break;
            case Place::kElement:
                break;
            default:
                return Mismatch("an array");
        }
        Enter(place);
        return true;
    }
    bool end_array() override {
        const Frame& top = frames_.back();
        if (top.place == Place::kElement && top.index != 3) {
            Refuse(PathOf(frames_.size() - 1),
                   "expected three corners, found " + std::to_string(top.index));
        }
        return Leave();
    }

    bool parse_error(std::size_t position, const std::string& last,
                     const nlohmann::detail::exception& e) override {
        if (e.id == 406) {
            // The one range the parser checks itself: a number beyond the largest float.
            if (Next() == Place::kCorner) NotACorner(last);
            Refuse(Path(), Excerpt(last) + " is outside the range of a 32-bit float");
        }
        std::string message = ParserMessage(e, last);
        const std::string path = Path();
        if (!path.empty()) {
            // "at line 3, column 5: ..." becomes "at line 3, column 5, in sections[0]: ...".
            const auto colon = message.find(": ");
            if (colon != std::string::npos) message.insert(colon, ", in " + path);
        }
        if (Upcoming() == Place::kCoordinate && NamesNonFinite(position)) {
            message +=
                "; JSON has no NaN or infinity: write a float that no number stands for "
                "by its bits, as {\"bits\": \"0x7fc00000\"}";
        }
        malformed_ = "Malformed JSON " + message + ".";
        return false;
    }

    // The path of the value being parsed.
    std::string Path() const { return PathOf(frames_.size()); }

  private:
    struct Frame {
        Place place;
        std::size_t index = 0;  // in an array: the item being parsed
        unsigned seen = 0;      // in an object: the members read, one bit each
        int member = -1;        // in an object: the member being parsed
    };

    SectionRec& Current() { return airfield_.sections[airfield_.numsections - 1]; }

    // The place of the value that comes next.
    Place Upcoming() const {
        if (frames_.empty()) return Place::kDocument;
        const Frame& top = frames_.back();
        switch (top.place) {
            case Place::kDocument:
                return top.member == 1 ? Place::kSchema : Place::kSections;
            case Place::kSections:
                return Place::kSection;
            case Place::kSection:
                return top.member == 0   ? Place::kTexture
                       : top.member == 1 ? Place::kPoints
                                         : Place::kElements;
            case Place::kPoints:
                return Place::kPoint;
            case Place::kPoint:
                return Place::kCoordinate;
            case Place::kCoordinate:
                return Place::kBits;
            case Place::kElements:
                return Place::kElement;
            default:
                return Place::kCorner;
        }
    }

    // The same, once there is room for it: the item after the last that an array may hold is
    // refused before it is read.
    Place Next() {
        if (!frames_.empty() && frames_.back().index >= Room(frames_.back().place)) Full();
        return Upcoming();
    }

    // How many items an array of the place holds.
    static std::size_t Room(Place place) {
        switch (place) {
            case Place::kSections:
                return kMaxSections;
            case Place::kPoints:
                return kMaxPoints;
            case Place::kElements:
                return kMaxElements;
            case Place::kElement:
                return 3;
            default:
                return SIZE_MAX;
        }
    }

    [[noreturn]] void Full() const {
        switch (frames_.back().place) {
            case Place::kSections:
                Refuse(Path(), "an airfield holds at most 65 sections");
            case Place::kPoints:
                Refuse(Path(), "a section holds at most 256 points");
            case Place::kElements:
                Refuse(Path(), "a section holds at most 256 elements");
            default:
                Refuse(PathOf(frames_.size() - 1), "expected three corners, found more");
        }
    }

    void Enter(Place place) {
        switch (place) {
            case Place::kSection:
                ++airfield_.numsections;
                break;
            case Place::kPoint:
                ++Current().numpoints;
                break;
            case Place::kElement:
                ++Current().numelements;
                break;
            default:
                break;
        }
        frames_.push_back(Frame{place});
    }

    bool Leave() {
        frames_.pop_back();
        return Completed();
    }

    // A value is complete: its array goes on to the next item, its object to the next key.
    bool Completed() {
        if (frames_.empty()) return true;
        Frame& top = frames_.back();
        ++top.index;
        top.member = -1;
        return true;
    }

    void StoreCorner(int16_t corner) {
        const Frame& top = frames_.back();
        ElementRec& el = Current().elements[Current().numelements - 1];
        (top.index == 0 ? el.p1 : top.index == 1 ? el.p2 : el.p3) = corner;
    }

    [[noreturn]] void CornerOutside(const std::string& number) {
        Refuse(Path(),
               Excerpt(number) + " is outside the 16-bit range of a corner (-32768 to 32767)");
    }

    // A corner written as a number that is too large for an integer, or with a fraction or
    // an exponent.
    [[noreturn]] void NotACorner(const std::string& text) {
        if (WholeNumberText(text)) CornerOutside(text);
        Refuse(Path(), "expected a whole number written without a fraction or exponent, found " +
                           Excerpt(text));
    }

    bool Mismatch(const char* found) {
        const Place place = Next();
        Refuse(Path(), std::string("expected ") + Expected(place) + ", found " + found);
    }

    static std::string Quoted(const std::string& name) { return QuotedText(Excerpt(name)); }

    // The path to the value that the first `depth` containers lead to; sections also by the
    // number the editor gives them.
    std::string PathOf(std::size_t depth) const {
        std::string path;
        for (std::size_t d = 0; d < depth; ++d) {
            const Frame& f = frames_[d];
            switch (f.place) {
                case Place::kSections:
                case Place::kPoints:
                case Place::kElements:
                case Place::kElement:
                    path += '[';
                    path += std::to_string(f.index);
                    path += ']';
                    if (f.place == Place::kSections) {
                        path += " (section ";
                        path += std::to_string(f.index + 1);
                        path += ')';
                    }
                    break;
                default:
                    if (f.member >= 0) {
                        if (!path.empty()) path += '.';
                        path += MembersOf(f.place)[static_cast<std::size_t>(f.member)];
                    }
                    break;
            }
        }
        return path;
    }

    // Whether the word the parser stopped in is one that some writers use for a float that
    // no number stands for.
    bool NamesNonFinite(std::size_t position) const {
        std::size_t from = std::min(position, text_.size());
        auto wordchar = [](char c) {
            return std::isalpha(static_cast<unsigned char>(c)) || c == '-' || c == '+';
        };
        while (from > 0 && wordchar(text_[from - 1]))
            --from;
        std::size_t to = from;
        while (to < text_.size() && to - from < 16 && wordchar(text_[to]))
            ++to;
        std::string word(text_.substr(from, to - from));
        if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.erase(0, 1);
        std::transform(word.begin(), word.end(), word.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
        return word == "nan" || word == "inf" || word == "infinity";
    }

    // The parser's own message without its prefix, "at line 1, column 13: syntax error ...",
    // with the text it read cut short.
    static std::string ParserMessage(const nlohmann::detail::exception& e,
                                     const std::string& last) {
        std::string text = e.what();
        const std::string marker = "parse error ";
        const auto at = text.find(marker);
        if (at != std::string::npos) {
            text = text.substr(at + marker.size());
        } else {
            const auto bracket = text.find("] ");
            if (bracket != std::string::npos) text = text.substr(bracket + 2);
        }
        const std::string read = "last read: '" + last + "'";
        const auto where = text.find(read);
        if (where != std::string::npos) {
            text.replace(where, read.size(), "last read: '" + Excerpt(last) + "'");
        }
        return text;
    }

    std::string_view text_;
    Airfield& airfield_;
    std::vector<Frame> frames_;
    float* coordinate_ = nullptr;  // the coordinate whose value comes next
    std::optional<std::string> malformed_;
};

std::string Located(const Refusal& r) {
    return (r.path.empty() ? std::string("The document") : r.path) + ": " + r.what + ".";
}

}  // namespace

std::string Excerpt(std::string_view text) {
    constexpr std::size_t kMost = 40;
    if (text.size() <= kMost) return std::string(text);
    std::size_t cut = kMost;
    // Not inside a character: UTF-8's continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "...";
}

std::string QuotedText(const std::string& utf8) {
    return Json(utf8).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string AirfieldToJson(const Airfield& airfield) {
    std::string out = "{\n  \"sections\": [";
    const int numsections = std::clamp(airfield.numsections, 0, kMaxSections);
    for (int s = 0; s < numsections; ++s) {
        const SectionRec& sec = airfield.sections[s];
        out += s == 0 ? "\n" : ",\n";
        out += "    {\n      \"texture\": ";
        out += QuotedText(sec.texture);
        out += ",\n      \"points\": [";
        const int np = std::clamp(sec.numpoints, 0, kMaxPoints);
        for (int k = 0; k < np; ++k) {
            const PointRec& pt = sec.points[k];
            out += k == 0 ? "\n        {" : ",\n        {";
            AppendCoordinate(out, "x", pt.x);
            out += ", ";
            AppendCoordinate(out, "y", pt.y);
            out += ", ";
            AppendCoordinate(out, "z", pt.z);
            out += ", ";
            AppendCoordinate(out, "u", pt.u);
            out += ", ";
            AppendCoordinate(out, "v", pt.v);
            out += '}';
        }
        out += np == 0 ? "]" : "\n      ]";
        out += ",\n      \"elements\": [";
        const int ne = std::clamp(sec.numelements, 0, kMaxElements);
        for (int k = 0; k < ne; ++k) {
            const ElementRec& el = sec.elements[k];
            out += k == 0 ? "\n        [" : ",\n        [";
            out += std::to_string(el.p1) + ", " + std::to_string(el.p2) + ", " +
                   std::to_string(el.p3) + "]";
        }
        out += ne == 0 ? "]" : "\n      ]";
        out += "\n    }";
    }
    out += numsections == 0 ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

FileError AirfieldFromJson(std::string_view text, Airfield& airfield) {
    AirfieldReader reader(text, airfield);
    try {
        if (!Json::sax_parse(text.begin(), text.end(), &reader)) return reader.malformed();
    } catch (const Refusal& r) {
        return Located(r);
    }
    return std::nullopt;
}

}  // namespace ostrane::cli
