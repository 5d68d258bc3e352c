// Art preview tool: renders the game's SVG pictures and emoji element lines to PNG
// through the same libraries the game draws with (SDL2_image's SVG rasteriser and
// SDL2_ttf with the colour emoji font), so an artist can check the look without
// starting the game. Not part of the game build; see build.sh next to this file.
//
//   render_preview svg IN.svg OUT.png W H          one picture at W x H pixels
//   render_preview sheet ASSETS OUT.png [SIZE]     every field/crate/UI picture on a checkerboard
//   render_preview field ASSETS OUT.png [SKIN [3x3]]  a mock island on the background, as in play
//                                                  (a growing 4-wide field, or the first-run 3 x 3)
//   render_preview water ASSETS OUT.png            the water frames tiled, one strip per frame
//   render_preview line ASSETS TYPE OUT.png        one element line with its names and second pictures

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
const char* kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    Canvas(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    ~Canvas() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Fill(Uint8 r, Uint8 g, Uint8 b) {
        SDL_SetRenderDrawColor(renderer, r, g, b, 255);
        SDL_RenderClear(renderer);
    }
    void Rect(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255) {
        SDL_SetRenderDrawColor(renderer, r, g, b, a);
        SDL_Rect rc{x, y, w, h};
        SDL_RenderFillRect(renderer, &rc);
    }
    void Checker(int cell) {
        for (int y = 0; y < surface->h; y += cell)
            for (int x = 0; x < surface->w; x += cell) {
                bool dark = ((x / cell) + (y / cell)) % 2;
                Uint8 v = dark ? 200 : 228;
                Rect(x, y, cell, cell, v, v, v);
            }
    }
    // Draws a surface scaled into (x, y, w, h) with linear filtering and alpha blending.
    void Draw(SDL_Surface* s, int x, int y, int w, int h, Uint8 alpha = 255) {
        if (!s) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureAlphaMod(t, alpha);
        SDL_Rect dst{x, y, w, h};
        SDL_RenderCopy(renderer, t, nullptr, &dst);
        SDL_DestroyTexture(t);
    }
    bool Save(const std::string& path) {
        SDL_RenderPresent(renderer);
        if (IMG_SavePNG(surface, path.c_str()) != 0) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), IMG_GetError());
            return false;
        }
        return true;
    }
};

// Rasterises an SVG file at exactly w x h pixels; nullptr (and a message) on failure.
SDL_Surface* LoadSvg(const std::string& path, int w, int h) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        std::fprintf(stderr, "missing %s\n", path.c_str());
        return nullptr;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!s) std::fprintf(stderr, "cannot render %s: %s\n", path.c_str(), IMG_GetError());
    return s;
}

void DrawSvg(Canvas& c, const std::string& path, int x, int y, int w, int h, Uint8 alpha = 255) {
    SDL_Surface* s = LoadSvg(path, w, h);
    c.Draw(s, x, y, w, h, alpha);
    SDL_FreeSurface(s);
}

// "emoji:1f468-200d-1f680" -> UTF-8 text of that code point sequence.
std::string EmojiUtf8(const std::string& sprite) {
    std::string hex = sprite.rfind("emoji:", 0) == 0 ? sprite.substr(6) : sprite;
    std::string out;
    size_t pos = 0;
    while (pos < hex.size()) {
        size_t dash = hex.find('-', pos);
        std::string part = hex.substr(pos, dash == std::string::npos ? std::string::npos : dash - pos);
        unsigned long cp = std::stoul(part, nullptr, 16);
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
        if (dash == std::string::npos) break;
        pos = dash + 1;
    }
    return out;
}

struct Fonts {
    TTF_Font* emoji = nullptr;
    TTF_Font* text = nullptr;
    TTF_Font* small = nullptr;
    Fonts() {
        emoji = TTF_OpenFont(kEmojiFont, 109);
        text = TTF_OpenFont(kTextFont, 22);
        small = TTF_OpenFont(kTextFont, 15);
        if (!emoji || !text || !small) std::fprintf(stderr, "font: %s\n", TTF_GetError());
    }
};

// Draws an emoji glyph run fitted into a square box (keeps aspect). Returns false when the
// run came out wider than one emoji (a sequence that the font does not join into one glyph).
bool DrawEmoji(Canvas& c, Fonts& f, const std::string& sprite, int x, int y, int size) {
    SDL_Color white{255, 255, 255, 255};
    // Every code point of the sequence (joiners and presentation selectors aside) must be in the font.
    std::string hex = sprite.rfind("emoji:", 0) == 0 ? sprite.substr(6) : sprite;
    for (size_t pos = 0; pos < hex.size();) {
        size_t dash = hex.find('-', pos);
        Uint32 cp = Uint32(std::stoul(hex.substr(pos, dash == std::string::npos ? std::string::npos : dash - pos),
                                      nullptr, 16));
        if (cp != 0x200D && cp != 0xFE0F && !TTF_GlyphIsProvided32(f.emoji, cp)) {
            std::fprintf(stderr, "%s: U+%X is not in the emoji font\n", sprite.c_str(), cp);
            return false;
        }
        if (dash == std::string::npos) break;
        pos = dash + 1;
    }
    std::string text = EmojiUtf8(sprite);
    SDL_Surface* s = TTF_RenderUTF8_Blended(f.emoji, text.c_str(), white);
    if (!s) {
        std::fprintf(stderr, "emoji %s: %s\n", sprite.c_str(), TTF_GetError());
        return false;
    }
    bool single = s->w < s->h * 1.5;
    float scale = float(size) / float(std::max(s->w, s->h));
    int w = int(s->w * scale), h = int(s->h * scale);
    c.Draw(s, x + (size - w) / 2, y + (size - h) / 2, w, h);
    SDL_FreeSurface(s);
    return single;
}

void DrawText(Canvas& c, TTF_Font* font, const std::string& text, int cx, int y, SDL_Color col) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), col);
    if (!s) return;
    c.Draw(s, cx - s->w / 2, y, s->w, s->h);
    SDL_FreeSurface(s);
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "missing %s\n", path.c_str());
        return {};
    }
    return nlohmann::json::parse(in, nullptr, false);
}

int CmdSvg(int argc, char** argv) {
    if (argc < 6) return 2;
    int w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    Canvas c(w, h);
    c.Checker(16);
    DrawSvg(c, argv[2], 0, 0, w, h);
    return c.Save(argv[3]) ? 0 : 1;
}

int CmdSheet(const std::string& assets, const std::string& out, int cell) {
    const std::vector<std::string> names = {
        "tiles/ground", "tiles/grass", "tiles/gold", "tiles/shallow", "tiles/water_0",
        "tiles/water_1", "tiles/water_2", "tiles/water_3", "tiles/selection",
        "tiles/similar_highlight", "tiles/add_cell", "tiles/invisible",
        "crates/box", "crates/chest", "crates/bonus_chest", "crates/gold_chest",
        "crates/cross_promo_chest", "ui/destroy", "ui/crystal_life", "ui/crystal_inanimate",
        "ui/coin", "ui/merge_fx", "ui/empty"};
    const int pad = 16, cols = 6;
    int rows = int(names.size() + cols - 1) / cols;
    Canvas c(cols * (cell + pad) + pad, rows * (cell + pad + 22) + pad);
    c.Fill(90, 96, 110);
    Fonts f;
    for (size_t i = 0; i < names.size(); ++i) {
        int x = pad + int(i % cols) * (cell + pad);
        int y = pad + int(i / cols) * (cell + pad + 22);
        for (int yy = 0; yy < cell; yy += 20)
            for (int xx = 0; xx < cell; xx += 20) {
                Uint8 v = ((xx + yy) / 20) % 2 ? 190 : 215;
                c.Rect(x + xx, y + yy, 20, 20, v, v, v);
            }
        DrawSvg(c, assets + "/sprites/" + names[i] + ".svg", x, y, cell, cell);
        DrawText(c, f.small, names[i], x + cell / 2, y + cell + 2, SDL_Color{255, 255, 255, 255});
    }
    return c.Save(out) ? 0 : 1;
}

int CmdWater(const std::string& assets, const std::string& out) {
    const int cell = 128, tilesAcross = 4;
    Canvas c(cell * tilesAcross, 4 * (cell + 8));
    c.Fill(60, 170, 210);
    for (int frame = 0; frame < 4; ++frame) {
        std::string path = assets + "/sprites/tiles/water_" + std::to_string(frame) + ".svg";
        SDL_Surface* s = LoadSvg(path, cell, cell);
        for (int i = 0; i < tilesAcross; ++i) c.Draw(s, i * cell, frame * (cell + 8), cell, cell);
        SDL_FreeSurface(s);
    }
    return c.Save(out) ? 0 : 1;
}

// Mock island as the field drawer lays it out: background, then per column the water and
// the shallow edge one cell below the column's last cell, ground on every cell, grass on
// grass cells, the gold tile at (0,0), highlights and a few crates and elements on top.
int CmdField(const std::string& assets, const std::string& out, const std::string& skinName, bool firstRun) {
    nlohmann::json skin = ReadJson(assets + "/skins/" + skinName + ".json");
    if (skin.is_discarded() || skin.is_null()) return 1;
    auto sp = [&](const std::string& field) { return assets + "/" + skin.value(field, std::string()) + ".svg"; };

    const int W = 720, H = 1280, cs = firstRun ? 200 : 160;
    Canvas c(W, H);
    DrawSvg(c, assets + "/sprites/ui/background.svg", 0, 0, W, H);

    // A ragged 4-wide field: rows 0..2 full, row 3 only two cells (a field that is growing).
    // Or the 3 x 3 field of a first run.
    std::vector<int> rowLen = firstRun ? std::vector<int>{3, 3, 3} : std::vector<int>{4, 4, 4, 2};
    const int cols = int(rowLen[0]);
    auto colHeight = [&](int x) {
        int h = 0;
        for (int len : rowLen) if (len > x) ++h;
        return h;
    };
    int ox = (W - cols * cs) / 2, oy = firstRun ? 380 : 330;
    auto cellType = [&](int x, int y) {
        if (x == 0 && y == 0) return 2;
        if (!firstRun && x == 1 && y == 3) return 3;  // the pay cell waiting to be bought
        return (x + y) % 2;
    };
    // HUD sample: coin and crystals at the top.
    c.Rect(0, 0, W, 120, 0, 0, 0, 0);
    DrawSvg(c, assets + "/sprites/ui/coin.svg", 40, 40, 72, 72);
    DrawSvg(c, assets + "/sprites/ui/crystal_inanimate.svg", 250, 40, 72, 72);
    DrawSvg(c, assets + "/sprites/ui/crystal_life.svg", 460, 40, 72, 72);

    auto water = skin["waterTile"];
    std::string waterPath = assets + "/" + (water.is_array() && !water.empty() ? water[0].get<std::string>()
                                                                                : std::string("")) + ".svg";
    for (int x = 0; x < cols; ++x) {
        int last = colHeight(x) - 1;
        DrawSvg(c, waterPath, ox + x * cs, oy + (last + 1) * cs, cs, cs);
    }
    for (int x = 0; x < cols; ++x) {
        int last = colHeight(x) - 1;
        DrawSvg(c, sp("shallowTile"), ox + x * cs, oy + (last + 1) * cs, cs, cs);
    }
    for (size_t y = 0; y < rowLen.size(); ++y)
        for (int x = 0; x < rowLen[y]; ++x) {
            int t = cellType(x, int(y));
            int px = ox + x * cs, py = oy + int(y) * cs;
            if (t == 2) DrawSvg(c, sp("goldTile"), px, py, cs, cs);
            else if (t == 3) DrawSvg(c, sp("addCellTile"), px, py, cs, cs);
            else DrawSvg(c, sp("groundTile"), px, py, cs, cs);
            if (t == 1) DrawSvg(c, sp("grassTile"), px, py, cs, cs);
        }
    auto at = [&](int x, int y) { return std::pair<int, int>{ox + x * cs, oy + y * cs}; };
    // Highlights.
    if (!firstRun) {
        auto [px, py] = at(2, 2);
        DrawSvg(c, sp("selectionTile"), px, py, cs, cs);
        auto [qx, qy] = at(3, 1);
        DrawSvg(c, sp("similarHighlightTile"), qx, qy, cs, cs);
        auto [rx, ry] = at(1, 2);
        DrawSvg(c, sp("similarHighlightTile"), rx, ry, cs, cs);
    }
    // Crates (drawn at the cell size, as the element sprites are).
    std::vector<std::pair<std::string, std::pair<int, int>>> crates = {
        {"chestSprite", {1, 0}}, {"boxSprite", {2, 0}}, {"bonusChestSprite", {0, 1}},
        {"goldChestSprite", {3, 2}}, {"crossPromoChestSprite", {0, 3}}};
    if (firstRun) crates = {{"chestSprite", {1, 0}}, {"goldChestSprite", {2, 2}}, {"boxSprite", {0, 2}}};
    for (auto& [field, pos] : crates) {
        auto [px, py] = at(pos.first, pos.second);
        DrawSvg(c, sp(field), px, py, cs, cs);
    }
    // Elements: emoji of both lines.
    Fonts f;
    nlohmann::json inan = ReadJson(assets + "/elements/Inanimate.json");
    nlohmann::json life = ReadJson(assets + "/elements/Life.json");
    auto emojiAt = [&](nlohmann::json& line, int idx, int x, int y) {
        if (!line.is_object() || !line.contains("elements") || idx >= int(line["elements"].size())) return;
        auto [px, py] = at(x, y);
        DrawEmoji(c, f, line["elements"][idx]["spriteDef"].get<std::string>(), px + cs / 8, py + cs / 10,
                  cs * 3 / 4);
    };
    if (firstRun) {
        emojiAt(life, 0, 2, 1);
        emojiAt(inan, 0, 1, 1);
        emojiAt(inan, 0, 0, 1);
        return c.Save(out) ? 0 : 1;
    }
    emojiAt(inan, 3, 2, 1);
    emojiAt(life, 4, 3, 1);
    emojiAt(life, 4, 1, 2);
    emojiAt(inan, 5, 1, 1);
    emojiAt(life, 9, 3, 0);
    // A dragged element with the destroy icon and a merge sparkle.
    {
        emojiAt(inan, 8, 2, 2);
        DrawSvg(c, assets + "/sprites/ui/merge_fx.svg", ox + 3 * cs - cs / 2, oy + 3 * cs - cs / 2, cs * 2, cs * 2, 200);
        DrawSvg(c, assets + "/sprites/ui/destroy.svg", W - 150, H - 190, 110, 110);
        DrawSvg(c, sp("emptySprite"), 40, H - 190, 110, 110);
        DrawSvg(c, sp("invisibleCellTile"), 200, H - 190, 110, 110);
    }
    return c.Save(out) ? 0 : 1;
}

int CmdLine(const std::string& assets, const std::string& type, const std::string& out) {
    nlohmann::json line = ReadJson(assets + "/elements/" + type + ".json");
    nlohmann::json names = ReadJson(assets + "/locales/en/elements.json");
    if (!line.is_object() || !line.contains("elements")) return 1;
    auto& els = line["elements"];
    const int per = 8, box = 150, pad = 10, labelH = 46;
    int n = int(els.size());
    int rows = (n + per - 1) / per;
    Canvas c(per * (box + pad) + pad, rows * (box * 2 / 3 + box + labelH + pad) + pad);
    c.Fill(245, 236, 220);
    Fonts f;
    int bad = 0;
    for (int i = 0; i < n; ++i) {
        int x = pad + (i % per) * (box + pad);
        int y = pad + (i / per) * (box * 2 / 3 + box + labelH + pad);
        c.Rect(x, y, box, box + labelH + box * 2 / 3, 255, 250, 240);
        std::string key = els[i].value("key", std::string());
        if (!DrawEmoji(c, f, els[i].value("spriteDef", std::string()), x + 10, y + 6, box - 20)) {
            ++bad;
            std::fprintf(stderr, "%s: spriteDef is not one glyph\n", key.c_str());
        }
        std::string name = names.is_object() && names.contains(key) ? names[key].get<std::string>() : "?" + key;
        DrawText(c, f.small, std::to_string(i) + " " + name, x + box / 2, y + box - 8, SDL_Color{70, 50, 40, 255});
        if (els[i].contains("spriteWomen")) {
            c.Rect(x + 8, y + box + 16, box - 16, box * 2 / 3 - 4, 235, 225, 250);
            if (!DrawEmoji(c, f, els[i]["spriteWomen"].get<std::string>(), x + box / 2 - box / 3 + 6,
                           y + box + 18, box * 2 / 3 - 12)) {
                ++bad;
                std::fprintf(stderr, "%s: spriteWomen is not one glyph\n", key.c_str());
            }
        }
    }
    std::printf("%d elements, %d bad glyph runs\n", n, bad);
    return c.Save(out) && bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: see the header of render_preview.cpp\n");
        return 2;
    }
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    std::string cmd = argv[1];
    int rc = 2;
    if (cmd == "svg") rc = CmdSvg(argc, argv);
    else if (cmd == "sheet" && argc >= 4) rc = CmdSheet(argv[2], argv[3], argc >= 5 ? std::atoi(argv[4]) : 160);
    else if (cmd == "water" && argc >= 4) rc = CmdWater(argv[2], argv[3]);
    else if (cmd == "field" && argc >= 4)
        rc = CmdField(argv[2], argv[3], argc >= 5 ? argv[4] : "skinOriginal", argc >= 6 && std::string(argv[5]) == "3x3");
    else if (cmd == "line" && argc >= 5) rc = CmdLine(argv[2], argv[3], argv[4]);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return rc;
}
