// The "layout" block of scene data.
#include "engine/data/layout_reader.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/schema_load.h"

namespace fh {
namespace {

using nlohmann::json;

// The message carries only the JSON type of the value, not the value itself: the text "big" given
// for a scale reads "expected a number, found string". Since this never returns, callers can read
// the value straight after their check.
[[noreturn]] void wrong(const DataSite& s, const std::string& f, const char* wanted, const json& v) {
    s.fail(f, std::string("expected ") + wanted + ", found " + v.type_name());
}

float number(const DataSite& s, const std::string& f, const json& v) {
    if (!v.is_number()) wrong(s, f, "a number", v);
    return v.get<float>();
}

bool boolean(const DataSite& s, const std::string& f, const json& v) {
    if (!v.is_boolean()) wrong(s, f, "true or false", v);
    return v.get<bool>();
}

// The size is tested before v[0] and v[1] are touched, because indexing a constant JSON array past
// its end is undefined.
Vec2 vec2(const DataSite& s, const std::string& f, const json& v) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) wrong(s, f, "[x, y]", v);
    return {v[0].get<float>(), v[1].get<float>()};
}

// One parser serves both sets of rules. `top` is set for the outer block only; the portrait call
// passes null, so "portrait", "screen", "minTouch" and "minText" inside a portrait block fall
// through to "unknown field", and the recursion stops at one level. `prefix` must end in a dot,
// which the error for a non-object cuts off: "layout." is reported as "layout".
void rules(const DataSite& s, const std::string& prefix, const json& v, Layout::Rules& r, Layout* top) {
    if (!v.is_object()) wrong(s, prefix.substr(0, prefix.size() - 1), "an object", v);
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& k = it.key();
        const std::string f = prefix + k;
        const json& x = it.value();
        if (k == "anchor") {
            Vec2 a = vec2(s, f, x);
            if (a.x < -1 || a.x > 1 || a.y < -1 || a.y > 1) s.fail(f, "an anchor lies within [-1, 1] on each axis");
            r.anchor = a;
        } else if (k == "position") {
            Vec2 p = vec2(s, f, x);
            // Only x and y can be given here; z is fixed at 0.
            r.position = Vec3{p.x, p.y, 0};
        } else if (k == "size") {
            r.size = vec2(s, f, x);
        } else if (k == "scale") {
            float n = number(s, f, x);
            if (!(n > 0)) s.fail(f, "a scale is greater than 0");
            r.scale = n;
        } else if (k == "fit") {
            r.fit = boolean(s, f, x);
        } else if (k == "stretch") {
            r.stretch = boolean(s, f, x);
        } else if (k == "grid") {
            // Rows and cell are required together, so a grid that passes sets both gridRows and
            // gridCell.
            if (!x.is_object() || !x.contains("rows") || !x.contains("cell"))
                s.fail(f, "a grid gives its rows and its cell: {\"rows\": 2, \"cell\": [w, h]}");
            for (auto g = x.begin(); g != x.end(); ++g) {
                if (g.key() == "rows") {
                    // A row count written as 2.0 is a JSON float and is refused, as is 0.
                    if (!g.value().is_number_integer() || g.value().get<int>() < 1) wrong(s, f + ".rows", "a whole number from 1", g.value());
                    r.gridRows = g.value().get<int>();
                } else if (g.key() == "cell") {
                    r.gridCell = vec2(s, f + ".cell", g.value());
                } else {
                    s.fail(f + "." + g.key(), "unknown field");
                }
            }
        } else if (k == "boxed") {
            r.boxed = boolean(s, f, x);
        } else if (top && k == "portrait") {
            rules(s, prefix + "portrait.", x, top->portrait, nullptr);
        } else if (top && k == "screen") {
            top->screen = boolean(s, f, x);
        } else if (top && (k == "minTouch" || k == "minText")) {
            float n = number(s, f, x);
            if (n < 0) s.fail(f, "a smallest size is not negative");
            (k == "minTouch" ? top->minTouch : top->minText) = n;
        } else {
            s.fail(f, "unknown field");
        }
    }
}

}  // namespace

// The block's own keys fill the landscape rules, while the same Layout goes in as `top` so that
// its portrait rules and whole-canvas settings can be reached. Keys that are absent leave the
// defaults of Layout in place.
Layout readLayout(const DataSite& site, const json& v) {
    Layout l;
    rules(site, "layout.", v, l.landscape, &l);
    return l;
}

}  // namespace fh
