// Sprite manifest evaluation (see SpriteBaker.h).
//
// Entries may depend on each other ("from", and "sprite" layers of a composition). The
// dependency graph is checked for unknown keys and cycles first; then the entries are built
// by a few worker threads, each waiting for the dependencies it needs. Every picture is a
// pure function of its inputs, so the result does not depend on the order of work.
#include "SpriteBaker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "Paint.h"
#include "ProceduralArt.h"
#include "TextRender.h"

namespace KidGameTavlo::Baker
{
namespace
{
using Json = nlohmann::json;

// The cast to unsigned char in the lambda matters: std::tolower is undefined for negative values,
// which a plain char holds for non-ASCII bytes on platforms where char is signed.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The fallback applies when the name is absent. A value that is present but not a number, null
// included, makes get<float> throw a Json::exception, which Build turns into a BakeError naming
// the sprite.
float F(const Json& j, const char* name, float fallback)
{
    return j.contains(name) ? j.at(name).get<float>() : fallback;
}

// Checks the shape and count; the order and meaning of the four numbers are up to the caller.
// "what" is the subject of the error text, so it should read as the start of a sentence.
std::array<float, 4> Box4(const Json& j, const std::string& what)
{
    if (!j.is_array() || j.size() != 4) throw BakeError(what + " must be an array of four numbers");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

V2 Point(const Json& j, const std::string& what)
{
    if (!j.is_array() || j.size() != 2) throw BakeError(what + " must be an array of two numbers");
    return {j[0].get<float>(), j[1].get<float>()};
}

// Turns the JSON form of a recolour rule into a RecolorRule. Scales default to 1 and offsets to 0,
// but setHue is true unless "shift" is given, so a rule with neither "hue" nor "shift" comes out
// as setHue with hue 0, not as a rule that leaves the hue alone.
RecolorRule ParseRule(const Json& j)
{
    RecolorRule r;
    r.setHue = !j.value("shift", false);
    r.hue = F(j, "hue", 0);
    r.satScale = F(j, "sat", 1);
    r.satAdd = F(j, "satAdd", 0);
    r.valScale = F(j, "val", 1);
    r.valAdd = F(j, "valAdd", 0);
    // The three ranges are [from, to] pairs. When one is absent, the limits RecolorRule starts
    // with stay in force.
    if (j.contains("hueRange"))
    {
        r.hueFrom = j["hueRange"][0].get<float>();
        r.hueTo = j["hueRange"][1].get<float>();
    }
    if (j.contains("satRange"))
    {
        r.minSat = j["satRange"][0].get<float>();
        r.maxSat = j["satRange"][1].get<float>();
    }
    if (j.contains("valRange"))
    {
        r.minVal = j["valRange"][0].get<float>();
        r.maxVal = j["valRange"][1].get<float>();
    }
    if (j.contains("box"))
    {
        r.hasBox = true;
        r.box = Box4(j["box"], "a recolour \"box\"");
    }
    return r;
}

// Keys an entry needs before it can be built.
void CollectDeps(const Json& e, std::vector<std::string>& deps)
{
    // References are lowered here as in Ref, so both look up the same form in _index. What this
    // function collects must cover every key that Build passes to Ref: CheckGraph sees nothing
    // else, and a reference it missed could close a cycle that leaves workers waiting for each
    // other.
    if (e.contains("from")) deps.push_back(Lower(e["from"].get<std::string>()));
    if (e.contains("compose"))
    {
        const Json& c = e["compose"];
        for (const Json& layer : c.value("layers", Json::array()))
            if (layer.contains("sprite")) deps.push_back(Lower(layer["sprite"].get<std::string>()));
    }
}

// Evaluates one manifest. The constructor reads and checks everything that needs no pictures; Run
// then starts workers that call Get for each entry. Get calls Build, and Build comes back to Get
// through Ref for the entries it depends on, so one thread may build a whole chain of dependencies
// by recursion.
class Baker
{
public:
    explicit Baker(const SpriteSources& src) : _src(src)
    {
        std::ifstream in(src.manifestPath);
        if (!in) throw BakeError("cannot open the sprite manifest " + src.manifestPath);
        Json doc;
        try
        {
            doc = Json::parse(in);
        }
        catch (const Json::exception& e)
        {
            throw BakeError(src.manifestPath + ": " + e.what());
        }
        if (!doc.contains("sprites") || !doc["sprites"].is_array())
            throw BakeError(src.manifestPath + " has no \"sprites\" array");
        // Accepts "apple" and "red_apple2"; rejects "Red", "_apple", "red__apple" and "red_",
        // since each underscore must stand between two non-empty words.
        static const std::regex keyForm("^[a-z0-9]+(_[a-z0-9]+)*$");
        for (const Json& e : doc["sprites"])
        {
            if (!e.contains("key") || !e["key"].is_string())
                throw BakeError(src.manifestPath + ": a sprite entry has no \"key\"");
            std::string key = e["key"].get<std::string>();
            if (!std::regex_match(key, keyForm))
                throw BakeError("sprite \"" + key + "\": keys are lower-case words joined by underscores");
            // Lookups ignore letter case, so two keys that differ only in case would collide.
            if (_index.count(Lower(key))) throw BakeError("sprite \"" + key + "\" is defined twice");
            // The size before the push is the position the entry is about to take, so _index,
            // _entries and _slots all use the same number for a sprite.
            _index[Lower(key)] = _entries.size();
            _entries.push_back(e);
        }
        // Sized once and never resized. Get keeps a reference to a slot while the mutex is
        // released, and callers hold references to finished sprites, so growing this vector later
        // would leave them dangling.
        _slots = std::vector<Slot>(_entries.size());
        // Has to wait until all entries are indexed, because an entry may refer to one that comes
        // later in the manifest.
        CheckGraph();
    }

    std::vector<BakedSprite> Run()
    {
        // hardware_concurrency may return 0 when the count is unknown; the clamp then gives 2
        // workers, and a 32-thread machine gives 8.
        unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
        // TAVLO_BAKE_THREADS=1 (with TAVLO_BAKE_TIMES=1) gives clean per-sprite timings.
        if (const char* t = std::getenv("TAVLO_BAKE_THREADS"))
            workers = static_cast<unsigned>(std::max(1, std::atoi(t)));
        // Shared counter that hands out entries: the atomic increment gives each index to one
        // worker. An entry may already have been built as a dependency of another, in which case
        // Get returns at once.
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < workers; ++t)
            pool.emplace_back(
                [&]
                {
                    for (size_t i = next++; i < _entries.size(); i = next++)
                    {
                        try
                        {
                            Get(i);
                        }
                        catch (const std::exception&)
                        {
                            // The first fault is kept in _firstError and reported by Run.
                        }
                    }
                });
        // All workers are joined before _firstError and the slots are read, which is why the rest
        // of Run needs no lock. A failed sprite does not stop the others; the bake fails here,
        // after every entry has been tried.
        for (auto& t : pool)
            t.join();
        if (!_firstError.empty()) throw BakeError(_firstError);
        // Collected in manifest order, not in the order the workers finished, so the output is the
        // same for any number of threads.
        std::vector<BakedSprite> out;
        for (size_t i = 0; i < _entries.size(); ++i)
            out.push_back(_slots[i].sprite);
        return out;
    }

private:
    struct Slot
    {
        // A slot goes from Waiting to Building and then to Done or Failed, and never back. State
        // changes happen under _mutex, and the worker that moves it to Building is the one that
        // must finish it.
        enum State
        {
            Waiting,
            Building,
            Done,
            Failed
        } state = Waiting;
        // Written once, just before the state becomes Done, and left unchanged afterwards, so
        // other workers can read it through a reference without the lock.
        BakedSprite sprite;
    };

    std::string KeyOf(size_t i) const { return _entries[i]["key"].get<std::string>(); }

    // Depth-first walk over the dependencies of every entry. It guarantees two things the workers
    // rely on: each reference exists in _index, so Ref's lookup succeeds, and there are no cycles,
    // so a worker waiting in Get is waiting for work that can finish.
    void CheckGraph()
    {
        std::vector<int> mark(_entries.size(), 0); // 0 new, 1 on the path, 2 done
        std::function<void(size_t, std::vector<std::string>&)> visit =
            [&](size_t i, std::vector<std::string>& path)
        {
            if (mark[i] == 2) return;
            // Pushed before the cycle test so that the repeated key ends the chain in the message:
            // if a uses b and b uses a, the text reads "a -> b -> a".
            path.push_back(KeyOf(i));
            if (mark[i] == 1)
            {
                std::string chain;
                for (const auto& k : path)
                    chain += (chain.empty() ? "" : " -> ") + k;
                throw BakeError("sprite \"" + KeyOf(i) + "\" depends on itself: " + chain);
            }
            mark[i] = 1;
            std::vector<std::string> deps;
            CollectDeps(_entries[i], deps);
            for (const auto& d : deps)
            {
                auto it = _index.find(d);
                if (it == _index.end())
                    throw BakeError("sprite \"" + KeyOf(i) + "\" uses \"" + d +
                                    "\", which the manifest does not define");
                visit(it->second, path);
            }
            // Marked done after all its dependencies, so an entry shared by many others is walked
            // once. The path is popped on this route alone; the early return above comes before
            // the push, and a throw abandons the path.
            mark[i] = 2;
            path.pop_back();
        };
        for (size_t i = 0; i < _entries.size(); ++i)
        {
            std::vector<std::string> path;
            visit(i, path);
        }
    }

    // The finished sprite of entry i, building it (or waiting for another worker) first.
    const BakedSprite& Get(size_t i)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        Slot& s = _slots[i];
        if (s.state == Slot::Waiting)
        {
            // Claims the slot while the lock is still held, so a second worker that asks for the
            // same entry finds Building and waits instead of building it again.
            s.state = Slot::Building;
            // The lock must be released before Build: Build re-enters Get for dependencies and
            // locks the same non-recursive mutex in Emoji. It also lets other sprites be built at
            // the same time.
            lock.unlock();
            BakedSprite built;
            std::string error;
            // The measured time includes any dependencies built or waited for inside Build.
            auto started = std::chrono::steady_clock::now();
            try
            {
                built = Build(_entries[i]);
                if (std::getenv("TAVLO_BAKE_TIMES"))
                    std::fprintf(
                        stderr, "%8.1f ms  %s\n",
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                            .count(),
                        KeyOf(i).c_str());
            }
            catch (const std::exception& e)
            {
                // The fault is held as text rather than allowed to escape, because the slot has to
                // leave Building in every case; otherwise workers waiting for it would never wake.
                error = e.what();
            }
            lock.lock();
            if (error.empty())
            {
                s.sprite = std::move(built);
                s.state = Slot::Done;
            }
            else
            {
                s.state = Slot::Failed;
                // A dependency fails before the entries that use it, so the root cause is stored
                // before the follow-on "could not be built" messages it triggers.
                if (_firstError.empty()) _firstError = error;
            }
            // One condition variable serves all slots, so every waiter must be woken to test its
            // own slot; notify_one could wake a worker that waits for a different sprite.
            _changed.notify_all();
        }
        // The worker that has just built the slot passes straight through. Others sleep until the
        // state is final. Since the graph has no cycles, a chain of waiting workers ends at one
        // that is building, so they cannot block each other for good.
        _changed.wait(lock, [&] { return s.state == Slot::Done || s.state == Slot::Failed; });
        if (s.state == Slot::Failed) throw BakeError("sprite \"" + KeyOf(i) + "\" could not be built");
        return s.sprite;
    }

    // Cached by code point, shared by all sprites. The file is loaded outside the lock so slow
    // decoding does not hold up other workers. Two workers may therefore load the same picture;
    // emplace keeps the first and both get that one. References into a std::map survive later
    // insertions, so the result may be read without the lock.
    const Image& Emoji(const std::string& key, const std::string& code)
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            auto it = _emoji.find(code);
            if (it != _emoji.end()) return it->second;
        }
        std::string path = _src.emojiDir + "/" + code + ".webp";
        std::ifstream probe(path);
        if (!probe)
            throw BakeError("sprite \"" + key + "\": no emoji picture " + code + ".webp in " + _src.emojiDir +
                            " (run `npm ci` in Content/, or fix the code point)");
        Image img = LoadWebp(path);
        std::lock_guard<std::mutex> lock(_mutex);
        return _emoji.emplace(code, std::move(img)).first->second;
    }

    const BakedSprite& Ref(const std::string& key) { return Get(_index.at(Lower(key))); }

    // Makes one sprite from its single source, runs the common steps, then applies the entry's own
    // border and pivot. It runs without _mutex and writes to local data, leaving the slot to Get.
    BakedSprite Build(const Json& e)
    {
        BakedSprite out;
        out.key = e["key"].get<std::string>();
        const std::string& key = out.key;
        // Each contains() adds 0 or 1, so the sum is the number of sources: "from" together with
        // "draw" gives 2 and is refused rather than one silently winning.
        int sources = e.contains("emoji") + e.contains("from") + e.contains("draw") + e.contains("compose");
        if (sources == 0)
            throw BakeError("sprite \"" + key +
                            "\" has no source: give it \"emoji\", \"from\", \"draw\" or \"compose\"");
        if (sources > 1) throw BakeError("sprite \"" + key + "\" has more than one source");
        try
        {
            Image img;
            if (e.contains("emoji"))
                img = Emoji(key, e["emoji"].get<std::string>());
            else if (e.contains("from"))
            {
                const BakedSprite& base = Ref(e["from"].get<std::string>());
                // Copies the picture, because the steps below change it while other entries may be
                // reading the base. The border is inherited too, but the pivot is not.
                img = base.image;
                out.border = base.border;
            }
            else if (e.contains("draw"))
            {
                // "canvas" is either [w, h] or one number for a square: 128 gives 128 by 128.
                // Without it DrawProcedural receives 0 by 0.
                int w = 0, h = 0;
                if (e.contains("canvas"))
                {
                    const Json& c = e["canvas"];
                    w = c.is_array() ? c[0].get<int>() : c.get<int>();
                    h = c.is_array() ? c[1].get<int>() : w;
                }
                Art art = DrawProcedural(e["draw"].get<std::string>(), e, w, h);
                img = std::move(art.image);
                out.border = art.border;
            }
            else
                img = Compose(key, e["compose"]);
            img = ApplySteps(e, std::move(img));
            // Comes after the source has been read, so an explicit border replaces one inherited
            // from the base or returned by the drawing.
            if (e.contains("border"))
            {
                const Json& b = e["border"];
                out.border = {b[0].get<int>(), b[1].get<int>(), b[2].get<int>(), b[3].get<int>()};
            }
            if (e.contains("pivot")) out.pivot = Point(e["pivot"], "\"pivot\"");
            out.image = std::move(img);
        }
        catch (const Json::exception& ex)
        {
            throw BakeError("sprite \"" + key + "\": " + ex.what());
        }
        catch (const BakeError& ex)
        {
            std::string msg = ex.what();
            // A message that already starts with a sprite's name, such as the one Get throws for a
            // failed dependency, passes unchanged, so names are not stacked in front of each
            // other. New error texts that begin this way will not get this sprite's name added.
            if (msg.rfind("sprite \"", 0) == 0) throw;
            throw BakeError("sprite \"" + key + "\": " + msg);
        }
        if (out.image.Empty()) throw BakeError("sprite \"" + key + "\" came out empty");
        return out;
    }

    // The steps run in this fixed order, whatever the order of the keys in the manifest. Fractions
    // refer to the picture as the earlier steps left it: after a crop to half the width, an
    // "erase" x of 0.5 is the middle of the cropped part.
    Image ApplySteps(const Json& e, Image img)
    {
        if (e.contains("crop"))
        {
            auto b = Box4(e["crop"], "\"crop\"");
            // Crop takes left, top, right and bottom as fractions. With [0.25, 0, 0.75, 1] on a
            // 512 by 512 picture, x0 is 128 and x1 is 384, so 256 by 512 pixels remain.
            int x0 = static_cast<int>(std::lround(b[0] * img.w)),
                y0 = static_cast<int>(std::lround(b[1] * img.h));
            int x1 = static_cast<int>(std::lround(b[2] * img.w)),
                y1 = static_cast<int>(std::lround(b[3] * img.h));
            img = Crop(img, x0, y0, x1 - x0, y1 - y0);
        }
        if (e.contains("erase"))
            for (const Json& r : e["erase"])
            {
                auto b = Box4(r, "an \"erase\" rectangle");
                // Rectangles may reach past the edges: pixels outside the picture are skipped one
                // by one. Colour is cleared along with alpha, as premultiplied pixels need.
                for (int y = static_cast<int>(b[1] * img.h); y < static_cast<int>(b[3] * img.h); ++y)
                    for (int x = static_cast<int>(b[0] * img.w); x < static_cast<int>(b[2] * img.w); ++x)
                        if (x >= 0 && y >= 0 && x < img.w && y < img.h)
                            std::fill(img.At(x, y), img.At(x, y) + 4, 0.0f);
            }
        if (e.contains("dropGrey"))
        {
            // Removes greyish strokes (motion lines and the like) around a colourful picture.
            float limit = e["dropGrey"].get<float>();
            for (size_t i = 0; i < img.px.size(); i += 4)
            {
                float a = img.px[i + 3];
                // Colours are stored multiplied by alpha, so they are divided by it before the
                // saturation is measured; fully clear pixels are skipped to avoid dividing by
                // zero.
                if (a <= 0) continue;
                float hh, sat, v;
                RgbToHsv(img.px[i] / a, img.px[i + 1] / a, img.px[i + 2] / a, hh, sat, v);
                // Fades instead of cutting hard. With a limit of 0.2, pixels of saturation up to
                // 0.14 vanish, those from 0.2 stay as they are, and those between are partly kept.
                // Scaling all four channels keeps the pixel premultiplied.
                float keep = Smoothstep(limit * 0.7f, limit, sat);
                for (int k = 0; k < 4; ++k)
                    img.px[i + k] *= keep;
            }
        }
        if (e.contains("rotate")) img = Rotate(img, e["rotate"].get<float>());
        if (e.contains("tintable"))
            img = Tintable(img, e["tintable"][0].get<float>(), e["tintable"][1].get<float>());
        if (e.contains("recolor"))
        {
            const Json& r = e["recolor"];
            // Rules in a list run one after the other on the previous result, so a later rule's
            // ranges are tested against colours that earlier rules may have changed.
            if (r.is_array())
                for (const Json& rule : r)
                    img = Recolor(img, ParseRule(rule));
            else
                img = Recolor(img, ParseRule(r));
        }
        if (e.contains("silhouette")) img = Silhouette(img, Color::Hex(e["silhouette"].get<std::string>()));
        if (e.contains("fit"))
        {
            const Json& f = e["fit"];
            // The canvas is square, 256 pixels unless given. "box" is required: at() throws
            // without it.
            int canvas = f.value("canvas", 256);
            img = FitInto(img, canvas, canvas, Box4(f.at("box"), "\"fit\" box"));
        }
        if (e.contains("figure"))
        {
            // Cut to the figure a Connect the Dots level traces (its dots, y from the top).
            const Json& f = e["figure"];
            if (!f.contains("path") || !f["path"].is_array() || f["path"].size() < 3)
                throw BakeError("a \"figure\" needs a \"path\" of at least three points");
            std::vector<V2> pts;
            std::vector<std::optional<V2>> ctrls;
            for (const Json& p : f["path"])
            {
                const V2 q = Point(p, "a \"figure\" point");
                // Points are fractions of the picture at this stage, after any "fit", so the
                // figure lines up with the fitted canvas and not with the source picture.
                pts.push_back({q.x * img.w, q.y * img.h});
            }
            for (const Json& c : f.value("curves", Json::array()))
            {
                if (c.is_null())
                {
                    // A null still takes a place in the list, so the controls after it keep
                    // matching their own segments.
                    ctrls.emplace_back();
                    continue;
                }
                const V2 q = Point(c, "a \"figure\" curve control");
                ctrls.emplace_back(V2{q.x * img.w, q.y * img.h});
            }
            // A closed path has as many segments as points, so more controls than points cannot be
            // matched. Fewer are accepted.
            if (ctrls.size() > pts.size()) throw BakeError("a \"figure\" has more curves than segments");
            img = CutToFigure(img, FlattenClosedPath(pts, ctrls, 22), F(f, "rim", 6), F(f, "shade", 0.72f));
        }
        if (e.contains("outline"))
        {
            const Json& o = e["outline"];
            OutlineStyle st;
            if (o.contains("line")) st.line = Color::Hex(o["line"].get<std::string>());
            if (o.contains("fill")) st.fill = Color::Hex(o["fill"].get<std::string>());
            st.contourWidth = F(o, "contour", st.contourWidth);
            st.innerWidth = F(o, "inner", st.innerWidth);
            st.innerThreshold = F(o, "threshold", st.innerThreshold);
            img = OutlineDrawing(img, st);
        }
        // Runs before "size", so the requested size measures the trimmed content and not its clear
        // margins.
        if (e.contains("trim")) img = Trim(img, e["trim"].get<int>());
        if (e.contains("size"))
        {
            int n = e["size"].get<int>();
            // "size" is the longer side, with proportions kept: 400 by 200 with size 100 gives a
            // scale of 0.25 and 100 by 50. The lower bound of 1 keeps a very thin picture from
            // rounding to zero pixels. Smaller pictures are enlarged.
            float s = static_cast<float>(n) / std::max(img.w, img.h);
            img = Resize(img, std::max(1, static_cast<int>(std::lround(img.w * s))),
                         std::max(1, static_cast<int>(std::lround(img.h * s))));
        }
        return img;
    }

    // A layer's own picture (before placement).
    Image LayerPicture(const std::string& key, const Json& layer, int canvasW, int canvasH)
    {
        Image pic;
        // If a layer names several sources, "sprite" wins over "emoji", and "emoji" over "draw".
        // With none of them the empty image is returned, and Compose reports it.
        if (layer.contains("sprite"))
            pic = Ref(layer["sprite"].get<std::string>()).image;
        else if (layer.contains("emoji"))
            pic = Emoji(key, layer["emoji"].get<std::string>());
        else if (layer.contains("draw"))
        {
            // Drawn at its final size: "size" is [w, h] in canvas fractions.
            V2 sz = Point(layer.at("size"), "a drawn layer's \"size\"");
            pic = DrawProcedural(layer["draw"].get<std::string>(), layer, static_cast<int>(sz.x * canvasW),
                                 static_cast<int>(sz.y * canvasH))
                      .image;
        }
        else
            return pic;
        // A layer takes a single rule object here, not the list that ApplySteps accepts.
        if (layer.contains("recolor")) pic = Recolor(pic, ParseRule(layer["recolor"]));
        if (layer.contains("silhouette"))
            pic = Silhouette(pic, Color::Hex(layer["silhouette"].get<std::string>()));
        if (layer.contains("trim")) pic = Trim(pic, layer["trim"].get<int>());
        return pic;
    }

    void DrawRibbon(Image& canvas, const Json& layer)
    {
        std::vector<V2> pts;
        for (const Json& p : layer.at("ribbon"))
            pts.push_back({p[0].get<float>() * canvas.w, p[1].get<float>() * canvas.h});
        // "width" is the full width as a fraction of the canvas height; r is half of it. On a
        // canvas 400 high the default 0.05 gives 20 pixels, so r is 10.
        float r = F(layer, "width", 0.05f) * canvas.h * 0.5f;
        Color c = Color::Hex(layer.value("color", std::string("#ff5a8a")));
        // The ribbon is three strokes painted over each other, so their order matters: a dark one
        // at full radius that shows as the rim, the colour at 0.72 of it, and a thin pale line
        // shifted up by 0.3 r as a highlight. With r at 10 the radii are 10, 7.2 and 2.2.
        Color dark{c.r * 0.6f, c.g * 0.5f, c.b * 0.6f, 1};
        Fill(
            canvas, [&](V2 p) { return Sdf::Polyline(p, pts, r); }, dark);
        Fill(
            canvas, [&](V2 p) { return Sdf::Polyline(p, pts, r * 0.72f); }, c);
        std::vector<V2> hi;
        for (V2 p : pts)
            hi.push_back(p - V2{0, r * 0.3f});
        Fill(
            canvas, [&](V2 p) { return Sdf::Polyline(p, hi, r * 0.22f); },
            Color::Lerp(c, {1, 1, 1, 1}, 0.7f));
    }

    void DrawText(Image& canvas, const Json& layer)
    {
        if (!_src.labelFont) throw BakeError("a text layer needs the bold font");
        V2 at = Point(layer.at("at"), "a text layer's \"at\"");
        float px = F(layer, "h", 0.2f) * canvas.h;
        Color c = Color::Hex(layer.value("color", std::string("#ffffff")));
        std::string text = layer.at("text").get<std::string>();
        // "at" marks roughly the middle of the letters, while the font draws from the baseline, so
        // the baseline is moved down by 0.36 of the text height. For 100-pixel text at y 0.5 on a
        // canvas 500 high, it lies at 286.
        float baseline = at.y * canvas.h + px * 0.36f;
        if (layer.contains("outline"))
        {
            Color oc = Color::Hex(layer["outline"].get<std::string>());
            float o = std::max(1.0f, px * 0.06f);
            // The outline is the same text drawn twelve times in a ring, one copy every 30
            // degrees, offset by 6% of the text height but at least one pixel. It has to come
            // before the main text, which covers its middle.
            for (int k = 0; k < 12; ++k)
            {
                float a = k * 3.14159265f / 6;
                _src.labelFont->Draw(canvas, text, at.x * canvas.w + o * std::cos(a),
                                     baseline + o * std::sin(a), px, oc, true);
            }
        }
        _src.labelFont->Draw(canvas, text, at.x * canvas.w, baseline, px, c, true);
    }

    // Paints the layers in list order, so later ones cover earlier ones. "size" is in pixels;
    // positions are fractions of the canvas. A layer's kind is decided by the first match of
    // ribbon, text and glow, and anything else must supply a picture.
    Image Compose(const std::string& key, const Json& c)
    {
        V2 size = Point(c.at("size"), "\"compose\" size");
        int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        Image canvas(w, h);
        if (c.contains("background"))
        {
            const Json& bg = c["background"];
            VerticalGradient(canvas, Color::Hex(bg.at("top").get<std::string>()),
                             Color::Hex(bg.at("bottom").get<std::string>()));
        }
        for (const Json& layer : c.value("layers", Json::array()))
        {
            if (layer.contains("ribbon"))
            {
                DrawRibbon(canvas, layer);
                continue;
            }
            if (layer.contains("text"))
            {
                DrawText(canvas, layer);
                continue;
            }
            if (layer.contains("glow"))
            {
                V2 at = Point(layer.at("glow"), "a glow's position");
                V2 r = Point(layer.at("radius"), "a glow's radius");
                Glow(canvas, {at.x * w, at.y * h}, {r.x * w, r.y * h},
                     Color::Hex(layer.value("color", std::string("#ffffffcc"))));
                continue;
            }
            Image pic = LayerPicture(key, layer, w, h);
            if (pic.Empty())
                throw BakeError(
                    "a layer of the composition has no picture (give \"sprite\", \"emoji\", \"draw\", "
                    "\"ribbon\", \"text\" or \"glow\")");
            Placement p;
            if (layer.value("cover", false))
            {
                // Fill the canvas, cropping the picture's overflow.
                float s = std::max(static_cast<float>(w) / pic.w, static_cast<float>(h) / pic.h);
                p.centre = {w * 0.5f, h * 0.5f};
                p.height = pic.h * s;
            }
            else if (layer.contains("draw"))
            {
                V2 at = Point(layer.at("at"), "a layer's \"at\"");
                p.centre = {at.x * w, at.y * h};
                // A drawn layer already has its final size, so it is placed at its own pixel
                // height and "h" is not read.
                p.height = static_cast<float>(pic.h);
            }
            else
            {
                V2 at = Point(layer.at("at"), "a layer's \"at\"");
                p.centre = {at.x * w, at.y * h};
                p.height = F(layer, "h", 0.5f) * h;
            }
            p.degrees = F(layer, "rot", 0);
            p.flipX = layer.value("flip", false);
            p.alpha = F(layer, "alpha", 1);
            if (layer.contains("tint")) p.tint = Color::Hex(layer["tint"].get<std::string>());
            if (layer.value("shadow", false))
            {
                // The layer is first placed alone on a clear canvas, so the shadow follows its
                // turned and flipped shape yet falls straight down the canvas whatever the layer's
                // rotation. On a canvas 500 high the blur is 6 pixels and the drop 7.5.
                Image solo(w, h);
                DrawImage(solo, pic, p);
                float blur = std::max(1.5f, h * 0.012f);
                Over(canvas, WithShadow(solo, {0.16f, 0.12f, 0.22f, 0.3f}, blur, {0, h * 0.015f}));
            }
            else
                DrawImage(canvas, pic, p);
        }
        // The corner radius is in pixels, unlike the fractions used for layers. Rounding comes
        // last, so it cuts the background and all layers alike.
        float corner = F(c, "corner", 0);
        if (corner > 0)
        {
            Image mask(w, h);
            Fill(
                mask,
                [&](V2 p) {
                    return Sdf::RoundBox(p, {w * 0.5f, h * 0.5f}, {w * 0.5f - 0.5f, h * 0.5f - 0.5f}, corner);
                },
                Color{1, 1, 1, 1});
            for (size_t i = 0; i < canvas.px.size(); i += 4)
            {
                float m = mask.px[i + 3];
                // Alpha and colour are scaled together because the pixels are premultiplied;
                // scaling alpha alone would leave bright edges at the corners.
                for (int k = 0; k < 4; ++k)
                    canvas.px[i + k] *= m;
            }
        }
        return canvas;
    }

    // Held by reference, so the sources must outlive the Baker.
    const SpriteSources& _src;
    // Filled by the constructor and not changed afterwards, as is _index; this is what lets the
    // workers read both without locking.
    std::vector<Json> _entries;
    std::map<std::string, size_t> _index;
    std::vector<Slot> _slots;
    std::map<std::string, Image> _emoji;
    // Guards the slot states, _emoji and _firstError while workers run. It must not be held across
    // Build or picture loading.
    std::mutex _mutex;
    std::condition_variable _changed;
    std::string _firstError;
};
} // namespace

std::vector<BakedSprite> BakeSprites(const SpriteSources& sources)
{
    Baker baker(sources);
    return baker.Run();
}

// Reads just the lists of atlas groups, apart from the bake itself. Keys are returned as listed:
// they are not checked against "sprites" and repeats are kept. The result has at least one group.
std::vector<AtlasGroup> AtlasGroupKeys(const std::string& manifestPath)
{
    std::ifstream in(manifestPath);
    if (!in) throw BakeError("cannot open the sprite manifest " + manifestPath);
    // Parsing without exceptions marks bad input as discarded, so a syntax error and a document
    // that is not an object end in the same BakeError.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw BakeError(manifestPath + " is not a JSON object");
    auto keysOf = [&](const Json& list, const std::string& what)
    {
        if (!list.is_array()) throw BakeError(manifestPath + ": " + what + " is not a list of sprite keys");
        std::vector<std::string> keys;
        for (const Json& k : list)
        {
            if (!k.is_string())
                throw BakeError(manifestPath + ": " + what + " holds something that is no key");
            keys.push_back(k.get<std::string>());
        }
        return keys;
    };
    // "firstScreen" is always group 0, with no keys when the manifest has no such list, so callers
    // can rely on its place.
    std::vector<AtlasGroup> groups(1);
    groups[0].name = "firstScreen";
    if (doc.contains("firstScreen")) groups[0].keys = keysOf(doc["firstScreen"], "\"firstScreen\"");
    if (doc.contains("ownAtlases"))
    {
        const Json& lists = doc["ownAtlases"];
        if (!lists.is_array()) throw BakeError(manifestPath + ": \"ownAtlases\" is not a list of groups");
        for (const Json& list : lists)
        {
            AtlasGroup group;
            if (list.is_object())
            {
                if (!list.contains("name") || !list["name"].is_string() ||
                    list["name"].get<std::string>().empty())
                    throw BakeError(manifestPath + ": a group of \"ownAtlases\" has no name");
                group.name = list["name"].get<std::string>();
                // A group without "keys" passes null to keysOf, which rejects it with the group's
                // name in the message.
                group.keys = keysOf(list.contains("keys") ? list["keys"] : Json(),
                                    "the group \"" + group.name + "\" of \"ownAtlases\"");
            }
            else
            {
                // An unnamed list is named after its position in "ownAtlases", counted from 0.
                // Named groups count too: after one named group, the next plain list is "list_1".
                group.name = "list_" + std::to_string(groups.size() - 1);
                group.keys = keysOf(list, "a list of \"ownAtlases\"");
            }
            // Also compares with group 0, so a group of its own cannot be called "firstScreen",
            // and a given name such as "list_1" cannot clash with a generated one.
            for (const AtlasGroup& other : groups)
                if (other.name == group.name)
                    throw BakeError(manifestPath + ": two atlas groups are named \"" + group.name + "\"");
            groups.push_back(std::move(group));
        }
    }
    return groups;
}
} // namespace KidGameTavlo::Baker
