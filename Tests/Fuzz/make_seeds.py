#!/usr/bin/env python3
"""Writes the small seed files of the fuzz corpus (Tests/Fuzz/corpus/<target>/seed_*).

    python3 Tests/Fuzz/make_seeds.py          # from the repository root; needs sox for Ogg

Seeds are tiny valid files of each format plus a few near misses; the fuzzers grow the
corpus from them. Files the fuzzers add and crashes they find are committed beside them.
"""
import json, os, struct, subprocess, sys, tempfile, zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    d = os.path.join(ROOT, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(d, "seed_" + name), "wb") as f:
        f.write(data)


def png(w, h, colour_type, rows, palette=None, bit_depth=8):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, bit_depth, colour_type, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def wav(samples, rate=8000, channels=1, bits=16, fmt=1):
    width = bits // 8
    if fmt == 3:
        data = b"".join(struct.pack("<f", s) for s in samples)
    elif bits == 8:
        data = bytes((int(s * 127) + 128) & 0xFF for s in samples)
    elif bits == 24:
        data = b"".join(struct.pack("<i", int(s * 8388607))[:3] for s in samples)
    else:
        data = b"".join(struct.pack("<" + {16: "h", 32: "i"}[bits], int(s * (2 ** (bits - 1) - 1))) for s in samples)
    fmt_chunk = struct.pack("<HHIIHH", fmt, channels, rate, rate * channels * width, channels * width, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt_chunk + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tiny_ttf():
    """A TrueType font with .notdef and 'A' (a triangle), the tables stb_truetype reads."""
    def table_checksum(b):
        b += b"\0" * (-len(b) % 4)
        return sum(struct.unpack(">%dI" % (len(b) // 4), b)) & 0xFFFFFFFF
    # glyf: glyph 0 empty, glyph 1 a triangle (one contour, three on-curve points).
    tri = struct.pack(">hhhhh", 1, 0, 0, 500, 700) + struct.pack(">H", 2) + struct.pack(">H", 0)
    tri += bytes([1, 1, 1])  # flags: on curve, long x and y
    tri += struct.pack(">hhh", 0, 500, -250) + struct.pack(">hhh", 0, 0, 700)
    tri += b"\0" * (-len(tri) % 2)
    glyf = tri
    loca = struct.pack(">HHH", 0, 0, len(tri) // 2)
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000, 0, 0, 0, 0, 500, 700,
                       0, 8, 2, 0, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 0, 600, 0, 0, 500, 1, 0, 0, 0, 0, 0, 0, 0, 2)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 2, 3, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0)
    hmtx = struct.pack(">HhHh", 500, 0, 600, 0)
    # cmap format 4: 'A' (0x41) -> glyph 1.
    seg = struct.pack(">HHHHHHH", 4, 32, 0, 4, 4, 1, 0)
    seg += struct.pack(">HH", 0x41, 0xFFFF) + struct.pack(">H", 0) + struct.pack(">HH", 0x41, 0xFFFF)
    seg += struct.pack(">hh", 1 - 0x41, 1) + struct.pack(">HH", 0, 0)
    seg = seg[:2] + struct.pack(">H", len(seg)) + seg[4:]
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + seg
    name = struct.pack(">HHH", 0, 0, 6)
    post = struct.pack(">IIhhIIIII", 0x00030000, 0, 0, 0, 0, 0, 0, 0, 0)
    tables = sorted({b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"loca": loca,
                     b"maxp": maxp, b"name": name, b"post": post}.items())
    out = struct.pack(">IHHHH", 0x00010000, len(tables), 128, 3, len(tables) * 16 - 128)
    offset = 12 + 16 * len(tables)
    body = b""
    for tag, data in tables:
        out += tag + struct.pack(">III", table_checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


def main():
    # Progress file and preference store.
    good = {"language": 1, "muted": False, "games": [{"gameId": "15_Game", "completedLevels": [0, 2]},
                                                    {"gameId": "04_Game", "completedLevels": [4]}]}
    put("progress", "record.json", json.dumps(good, indent=4))
    put("progress", "fresh.json", '{"language": 0, "muted": false, "games": []}')
    put("progress", "odd_values.json", '{"language": 7, "muted": 1, "games": [{"gameId": "", "completedLevels": [2, 0, 2]},'
        ' {"gameId": "x", "completedLevels": null}, {"completedLevels": [-1, 99999999999]}]}')
    put("progress", "broken.json", '{"language": 0, "games": [{"gameId": "15_')
    put("progress", "not_object.json", "[1, 2, 3]")
    put("prefs", "with_progress.json", json.dumps({"KidGameTavlo_Progress_v1": json.dumps(good), "other": "x"}))
    put("prefs", "values.json", '{"n": 3, "s": "B\u00e9 Na \u2605", "nested": {"a": [1]}, "KidGameTavlo_Progress_v1": 5}')
    put("prefs", "broken.json", '{"KidGameTavlo_Progress_v1": "{\\"lang')
    put("prefs", "empty.json", "")

    # Pictures.
    rgba = png(2, 2, 6, [b"\xff\x00\x00\xff\x00\xff\x00\x80", b"\x00\x00\xff\xff\xff\xff\xff\x00"])
    gray = png(3, 1, 0, [b"\x00\x80\xff"])
    pal = png(2, 2, 3, [b"\x00\x01", b"\x01\x00"], palette=[(255, 0, 0), (0, 0, 255)])
    for target in ("png", "atlas"):
        put(target, "rgba.png", rgba)
        put(target, "gray.png", gray)
        put(target, "palette.png", pal)
    put("png", "truncated.png", rgba[:40])
    put("sprite_table", "table.json", json.dumps({"atlases": ["atlas_0.png"], "sprites": {
        "a": {"atlas": 0, "rect": [0, 0, 2, 2], "pivot": [0.5, 0.5]},
        "ui_rounded_rect": {"atlas": 0, "rect": [0, 0, 4, 4], "border": [1, 1, 1, 1]}}}))
    put("sprite_table", "out_of_range.json", json.dumps({"atlases": ["atlas_0.png", "../x.png", 3], "sprites": {
        "a": {"atlas": 1, "rect": [0, 0, 2, 2]}, "b": {"atlas": 0, "rect": [3, 3, 9, 9]},
        "c": {"atlas": -1, "rect": [0, 0, 1, 1]}, "": {"atlas": 0, "rect": [0, 0, 1e40, 1]}}}))
    put("asset_manifest", "library.json", json.dumps({
        "sprites": [{"key": "bubble", "sprite": "bubble"}, {"key": "Ui_Circle", "sprite": "ui_circle"}],
        "voices": [{"key": "welcome", "clipVi": "Voice/vi/welcome", "clipEn": "Voice/en/welcome"},
                   {"key": "game_15", "clipEn": "../../etc/passwd"}]}))
    put("asset_manifest", "odd.json", '{"sprites": [{"key": 3}, {}, null], "voices": {"key": "x"}}')

    # Clips.
    tone = [0.5 * ((i % 16) / 8.0 - 1) for i in range(64)]
    wavs = {"pcm16.wav": wav(tone), "pcm8.wav": wav(tone, bits=8), "pcm24.wav": wav(tone, bits=24),
            "pcm32.wav": wav(tone, bits=32), "float.wav": wav(tone, bits=32, fmt=3),
            "stereo.wav": wav(tone, channels=2)}
    for name, data in wavs.items():
        put("wav", name, data)
        put("clip", name, data)
    put("wav", "short_header.wav", wavs["pcm16.wav"][:30])
    with tempfile.TemporaryDirectory() as tmp:
        for name, args in {"mono.ogg": ["-r", "8000", "-c", "1"], "stereo.ogg": ["-r", "11025", "-c", "2"]}.items():
            path = os.path.join(tmp, name)
            subprocess.run(["sox", "-n"] + args + ["-C", "-1", path, "synth", "0.05", "sine", "440"], check=True)
            data = open(path, "rb").read()
            put("ogg", name, data)
            put("clip", name, data)

    # Fonts.
    put("font", "tiny.ttf", tiny_ttf())

    # Colouring pages: the region count byte, then the indexed PNG.
    pages = os.path.join(os.path.dirname(ROOT), "..", "..", "Content", "ColoringPages")
    regions = {p["name"]: p["regions"] for p in json.load(open(os.path.join(pages, "pages.json")))["pages"]}
    for page in ("House", "Boat"):
        put("coloring_page", page.lower() + ".bin", bytes([regions[page]]) + open(os.path.join(pages, page + ".png"), "rb").read())
    small = png(4, 4, 3, [b"\x00\x00\x00\x00", b"\x00\x01\x01\x00", b"\x00\x01\x01\x00", b"\x00\x00\x00\xff"],
                palette=[(255, 255, 255), (255, 0, 0)] + [(0, 0, 0)] * 254)
    put("coloring_page", "small.bin", bytes([1]) + small)

    # The Shape Match catalog: the shipped one, a one-level cut of it and near misses.
    catalog_text = open(os.path.join(os.path.dirname(ROOT), "..", "..", "Content", "ShapeMatchLevelCatalog.json"), "rb").read()
    put("shape_match_catalog", "shipped.json", catalog_text)
    catalog = json.loads(catalog_text)
    catalog["levels"] = catalog["levels"][:1]
    put("shape_match_catalog", "one_level.json", json.dumps(catalog))
    put("shape_match_catalog", "empty_levels.json", '{"levels": []}')
    put("shape_match_catalog", "odd_piece.json", '{"levels": [{"pieces": [{"pieceId": "a", "sizeNormalizedHeight": 1e40,'
        ' "targetNormalizedPosition": {"x": -3}, "snapRadiusMultiplier": "big"}, {"pieceId": "a"}]}]}')
    put("shape_match_catalog", "array.json", "[1, 2]")
    # Catalogs from outside the bake: too many levels and pieces, pieces that cannot be
    # placed, numbers that are not finite or off the picture, texts too long.
    level = catalog["levels"][0]
    put("shape_match_catalog", "many_levels.json", json.dumps({"levels": [level] * 40}))
    put("shape_match_catalog", "many_pieces.json", json.dumps({"levels": [dict(level, pieces=[
        {"pieceId": "p%d" % i, "targetNormalizedPosition": [(i % 7) / 6, (i // 7 % 5) / 4]} for i in range(300)])]}))
    put("shape_match_catalog", "unplaceable.json", '{"levels": [{"pieces": [{"pieceId": ""}, {"pieceId": "a"},'
        ' {"pieceId": "a"}, {"pieceId": "b"}, 3]}, {"pieces": []}, {"pieces": {"a": 1}}]}')
    put("shape_match_catalog", "off_picture.json", '{"levels": [{"boardFrameColor": [2, -1, 1e39, "x"], "pieces": ['
        '{"pieceId": "a", "targetNormalizedPosition": [-1e38, 1e38], "sizeNormalizedHeight": -5},'
        ' {"pieceId": "b", "targetNormalizedPosition": [2, -2], "sizeNormalizedHeight": 3e38, "snapRadiusMultiplier": 1e9},'
        ' {"pieceId": "c", "targetNormalizedPosition": ["x", null]}]}]}')
    put("shape_match_catalog", "long_texts.json", json.dumps({"levels": [dict(level, title={
        "vi": "\u1ed9" * 400, "en": "o" * 5000})]}))

    # Colouring page maps (first byte: bit 0 = the rest as it is, bits 1-4 = how many crayon
    # bytes follow; then the map). A page-sized map with three boxed regions and outlines.
    w, h = 384, 320
    page = bytearray(w * h)
    for region, (x0, y0, x1, y1) in enumerate([(20, 20, 150, 150), (180, 40, 360, 200), (40, 200, 340, 300)], 1):
        for y in range(y0 - 3, y1 + 3):
            for x in range(x0 - 3, x1 + 3):
                page[y * w + x] = region if x0 <= x < x1 and y0 <= y < y1 else 255
    put("coloring_map", "boxes.bin", bytes([1 | (3 << 1), 0, 1, 2]) + bytes(page))
    put("coloring_map", "tiled_stripes.bin", bytes([2 << 1, 3, 9]) + bytes([1] * 40 + [255] * 4 + [2] * 40 + [0] * 12))
    put("coloring_map", "too_short.bin", bytes([1, 1, 1, 255, 0]))
    put("coloring_map", "many_regions.bin", bytes([0]) + bytes(range(256)))


if __name__ == "__main__":
    sys.exit(main())
