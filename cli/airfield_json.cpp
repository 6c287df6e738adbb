#include "cli/airfield_json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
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
    if (std::isfinite(value)) {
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

std::string Member(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string Item(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// The position the parser has reached, kept from its events, so that a refusal it raises
// itself (a number out of range, a key given twice) can say where it is.
class Position {
  public:
    bool Event(nlohmann::detail::parse_event_t event, const Json& parsed) {
        using nlohmann::detail::parse_event_t;
        switch (event) {
            case parse_event_t::object_start:
            case parse_event_t::array_start:
                // Nothing in an airfield nests deeper than a point's {"bits": ...}; a document
                // that does is refused before its depth costs anything.
                if (frames_.size() == kMostDepth) {
                    Refuse(Path(), "nested deeper than anything in an airfield");
                }
                frames_.push_back(Frame{event == parse_event_t::array_start, 0, false, {}, {}});
                break;
            case parse_event_t::key: {
                Frame& top = frames_.back();
                top.key = parsed.get_ref<const std::string&>();
                top.haskey = true;
                if (!top.keys.insert(top.key).second) {
                    top.haskey = false;
                    Refuse(Path(), "the member " + QuotedText(top.key) + " is given twice");
                }
                break;
            }
            case parse_event_t::object_end:
            case parse_event_t::array_end:
                frames_.pop_back();
                Completed();
                break;
            case parse_event_t::value:
                Completed();
                break;
        }
        return true;
    }

    // The path of the value being parsed.
    std::string Path() const {
        std::string path;
        for (const Frame& f : frames_) {
            if (f.array) {
                path = Item(path, f.index);
            } else if (f.haskey) {
                path = Member(path, f.key);
            }
        }
        return path;
    }

  private:
    // The document, the sections, a section, its points, a point and a coordinate's bits.
    static constexpr std::size_t kMostDepth = 6;

    struct Frame {
        bool array;
        std::size_t index = 0;  // in an array: the item being parsed
        bool haskey = false;    // in an object: whether a member's key has been read
        std::string key;
        std::set<std::string> keys;
    };

    void Completed() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    }

    std::vector<Frame> frames_;
};

std::string Found(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::null:
            return "null";
        default:
            return "a number";
    }
}

void Expect(bool ok, const std::string& path, const char* expected, const Json& value) {
    if (!ok) Refuse(path, std::string("expected ") + expected + ", found " + Found(value));
}

// The members of an object, each of them required but the optional ones, and no others
// allowed.
void Members(const Json& object, const std::string& path, const char* expected,
             std::initializer_list<const char*> names,
             std::initializer_list<const char*> optional = {}) {
    Expect(object.is_object(), path, expected, object);
    for (const auto& item : object.items()) {
        bool known = false;
        for (const char* name : names)
            known = known || item.key() == name;
        for (const char* name : optional)
            known = known || item.key() == name;
        if (!known) Refuse(path, "unknown member " + QuotedText(item.key()));
    }
    for (const char* name : names) {
        if (!object.contains(name)) {
            Refuse(path, std::string("the member \"") + name + "\" is missing");
        }
    }
}

const Json& Array(const Json& object, const char* name, const std::string& path,
                  std::size_t capacity, const char* what, const char* holder) {
    const Json& array = object.at(name);
    Expect(array.is_array(), path, "an array", array);
    if (array.size() > capacity) {
        Refuse(path, std::to_string(array.size()) + " " + what + "; " + holder + " holds at most " +
                         std::to_string(capacity));
    }
    return array;
}

float Coordinate(const Json& value, const std::string& path) {
    switch (value.type()) {
        case Json::value_t::number_unsigned:
            return static_cast<float>(value.get<std::uint64_t>());
        case Json::value_t::number_integer: {
            // Only a number written with a minus sign is parsed as signed, so a signed zero was
            // written "-0".
            const auto n = value.get<std::int64_t>();
            return n == 0 ? -0.0f : static_cast<float>(n);
        }
        case Json::value_t::number_float:
            return value.get<float>();
        case Json::value_t::object: {
            Members(value, path, "", {"bits"});
            const Json& bits = value.at("bits");
            const std::string at = Member(path, "bits");
            Expect(bits.is_string(), at, "a string", bits);
            const auto single = FloatFromBitsText(bits.get_ref<const std::string&>());
            if (!single) Refuse(at, "expected \"0x\" followed by eight hexadecimal digits");
            return *single;
        }
        default:
            Refuse(path, "expected a number or {\"bits\": \"0x...\"}, found " + Found(value));
    }
}

int16_t Corner(const Json& value, const std::string& path) {
    auto outside = [&](const std::string& number) {
        Refuse(path, number + " is outside the 16-bit range of a corner (-32768 to 32767)");
    };
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > 32767) outside(std::to_string(n));
        return static_cast<int16_t>(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n < -32768) outside(std::to_string(n));
        return static_cast<int16_t>(n);
    }
    if (value.is_number_float()) {
        Refuse(path, "expected a whole number written without a fraction or exponent, found " +
                         ExactText(value.get<float>()));
    }
    Refuse(path, "expected a whole number, found " + Found(value));
}

void ReadSection(const Json& json, const std::string& path, SectionRec& sec) {
    Members(json, path, "a section object", {"texture", "points", "elements"});
    const Json& texture = json.at("texture");
    Expect(texture.is_string(), Member(path, "texture"), "a string", texture);
    const std::string pointspath = Member(path, "points");
    const Json& points = Array(json, "points", pointspath, kMaxPoints, "points", "a section");
    const std::string elementspath = Member(path, "elements");
    const Json& elements =
        Array(json, "elements", elementspath, kMaxElements, "elements", "a section");

    sec.texture = texture.get<std::string>();
    sec.numpoints = static_cast<int32_t>(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::string at = Item(pointspath, k);
        const Json& point = points[k];
        Members(point, at, "a point object", {"x", "y", "z", "u", "v"});
        PointRec& pt = sec.points[k];
        pt.x = Coordinate(point.at("x"), Member(at, "x"));
        pt.y = Coordinate(point.at("y"), Member(at, "y"));
        pt.z = Coordinate(point.at("z"), Member(at, "z"));
        pt.u = Coordinate(point.at("u"), Member(at, "u"));
        pt.v = Coordinate(point.at("v"), Member(at, "v"));
    }
    sec.numelements = static_cast<int32_t>(elements.size());
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const std::string at = Item(elementspath, k);
        const Json& corners = elements[k];
        Expect(corners.is_array(), at, "an array of three corners", corners);
        if (corners.size() != 3) {
            Refuse(at, "expected three corners, found " + std::to_string(corners.size()));
        }
        ElementRec& el = sec.elements[k];
        el.p1 = Corner(corners[0], Item(at, 0));
        el.p2 = Corner(corners[1], Item(at, 1));
        el.p3 = Corner(corners[2], Item(at, 2));
    }
}

// The parser's own message without its prefix: "at line 1, column 13: syntax error ...".
std::string ParserMessage(const std::exception& e) {
    std::string text = e.what();
    const std::string marker = "parse error ";
    const auto at = text.find(marker);
    if (at != std::string::npos) return text.substr(at + marker.size());
    const auto bracket = text.find("] ");
    return bracket == std::string::npos ? text : text.substr(bracket + 2);
}

std::string Located(const Refusal& r) {
    return (r.path.empty() ? std::string("The document") : r.path) + ": " + r.what + ".";
}

}  // namespace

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
    Position position;
    Json document;
    try {
        document = Json::parse(text.begin(), text.end(),
                               [&position](int, nlohmann::detail::parse_event_t event,
                                           Json& parsed) { return position.Event(event, parsed); });
    } catch (const Refusal& r) {
        return Located(r);
    } catch (const Json::out_of_range& e) {
        // The one range the parser checks itself: a number beyond the largest float.
        std::string what = e.what();
        const auto open = what.find('\'');
        const auto close = what.rfind('\'');
        std::string number = open != std::string::npos && close > open
                                 ? what.substr(open + 1, close - open - 1)
                                 : std::string("a number");
        return Located({position.Path(), number + " is outside the range of a 32-bit float"});
    } catch (const Json::exception& e) {
        const std::string path = position.Path();
        std::string message = ParserMessage(e);
        if (!path.empty()) {
            // "at line 3, column 5: ..." becomes "at line 3, column 5, in sections[0]: ...".
            const auto colon = message.find(": ");
            if (colon != std::string::npos) message.insert(colon, ", in " + path);
        }
        return "Malformed JSON " + message + ".";
    }

    try {
        // "$schema" lets editors find the document's schema; its text is the editor's concern.
        Members(document, "", "an object", {"sections"}, {"$schema"});
        if (document.contains("$schema")) {
            const Json& schema = document.at("$schema");
            Expect(schema.is_string(), "$schema", "a string", schema);
        }
        const Json& sections =
            Array(document, "sections", "sections", kMaxSections, "sections", "an airfield");
        airfield.numsections = static_cast<int32_t>(sections.size());
        for (std::size_t s = 0; s < sections.size(); ++s)
            ReadSection(sections[s], Item("sections", s), airfield.sections[s]);
    } catch (const Refusal& r) {
        return Located(r);
    }
    return std::nullopt;
}

}  // namespace ostrane::cli
