// Shadow Pairs: screen, level flow, selection and matching, hints; and the level table.
#include "Games/12_ShadowPairs/ShadowMatchPairsGame.h"

#include "Core/KidAudioService.h"
#include "Core/KidChildNodes.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Core/KidWobble.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <string>

namespace KidGameTavlo::Games::ShadowPairs
{
using namespace Engine;
using Core::KidUiFactory;

namespace
{
const Core::KidBilingual Prompt("Bé chọn hình bên trái rồi chạm đúng bóng bên phải nhé!",
                                "Tap a friend on the left, then tap its matching shadow on the right!");

// Accepts null, so callers can pass Ref::Get() unchecked.
void SetUniformScale(RectTransform* rt, float s)
{
    if (rt) rt->GetNode()->SetLocalScale({s, s, 1});
}
} // namespace

// --- Screen ---

void ShadowMatchPairsGame::Build(Node* root)
{
    Image* board = KidUiFactory::CreatePanel("MatchBoard", root, Sprite("ui_rounded_rect"),
                                             {1, 0.99f, 0.96f, 1}, true, Color{0.76f, 0.8f, 0.96f, 1}, 6);
    _boardRt = KidUiFactory::Stretch(board->GetRect(), {40, 10}, {-40, -10});
    // Both layers stretch over the same board and so share one centre, which lets ConnectPair use
    // card positions directly as line ends.
    _linesLayer = KidUiFactory::Stretch(KidUiFactory::CreateRect("Lines", board->GetNode()));
    _nodesLayer = KidUiFactory::Stretch(KidUiFactory::CreateRect("Nodes", board->GetNode()));
}

// --- Level flow ---

std::vector<std::string> ShadowMatchPairsGame::RightColumnOrder(int levelIndex)
{
    // Wrapping first keeps the table lookup in range for an index past the last level.
    const int index = Core::WrapLevelIndex(levelIndex, StaticLevelCount());
    const std::vector<std::string>& keys = Levels()[static_cast<size_t>(index)].itemKeys;
    const int n = static_cast<int>(keys.size());
    // A single picture has nowhere else to stand.
    const int shift = n > 1 ? index % (n - 1) + 1 : 0;
    std::vector<std::string> right;
    // Example: level index 2 has 4 keys, so shift = 2 % 3 + 1 = 3 and the shadows read keys 3, 0,
    // 1, 2 from the top. No row keeps its own key.
    for (int i = 0; i < n; ++i)
        right.push_back(keys[static_cast<size_t>((shift + i) % n)]);
    return right;
}

// Rebuilds the board from nothing. The two layers survive from Build; only their children and the
// card records are replaced, so loading the same level again works as a restart.
void ShadowMatchPairsGame::LoadLevel(int levelIndex)
{
    _selectedLeft = nullptr;
    const LevelSpec& level = EnterLevel(levelIndex);
    // Restarting at 0 also restarts the line names and the palette in ConnectPair.
    _matchedCount = 0;
    Core::KidDestroyChildren(_linesLayer ? _linesLayer->GetNode() : nullptr);
    Core::KidDestroyChildren(_nodesLayer ? _nodesLayer->GetNode() : nullptr);
    _leftNodes.clear();
    _rightNodes.clear();

    if (_nodesLayer && _linesLayer)
    {
        const std::vector<std::string>& keys = level.itemKeys;
        const std::vector<std::string> right = RightColumnOrder(LevelIndex());
        const int n = static_cast<int>(keys.size());
        const float b = n < 4 ? 210.0f : 164.0f;
        const float gap = n < 4 ? 28.0f : 18.0f;
        const float pitch = b + gap;
        // Centre of the top row, with the column centred on y = 0. Three pictures: (630 + 56) / 2
        // - 105 = 238, giving rows at 238, 0 and -238. Four: (656 + 54) / 2 - 82 = 273, giving
        // 273, 91, -91 and -273.
        const float top = (b * static_cast<float>(n) + gap * static_cast<float>(n - 1)) / 2 - b / 2;
        auto rounded = Sprite("ui_rounded_rect");
        Ref<ShadowMatchPairsGame> self = this;
        // Both columns and their lines shrink as one on a board too short for them (20:9).
        const float fit = KidUiFactory::FitScale({2 * ColumnX + b + 56 + 2 * 16, 2 * top + b + 2 * 16},
                                                 _nodesLayer->Size());
        // The scales must stay equal: line ends are measured in the nodes layer's units but drawn
        // in the lines layer, so different scales would pull the lines off the cards.
        for (Engine::RectTransform* layer : {_nodesLayer.Get(), _linesLayer.Get()})
            layer->GetNode()->SetLocalScale({fit, fit, 1});
        for (int i = 0; i < n; ++i)
        {
            const float y = top - pitch * static_cast<float>(i);
            auto left = CreateNode("Left_" + std::to_string(i), keys[static_cast<size_t>(i)], {-ColumnX, y},
                                   b, rounded, false);
            auto shadow = CreateNode("Right_" + std::to_string(i), right[static_cast<size_t>(i)],
                                     {ColumnX, y}, b, rounded, true);
            // Weak pointers keep the listeners from holding a record alive after the lists are
            // cleared. lock() then gives null, which SelectLeft and TryMatchRight ignore.
            std::weak_ptr<NodeItem> weakLeft = left, weakRight = shadow;
            left->rt->GetNode()->GetComponent<Button>()->onClick.AddListener(
                [self, weakLeft]
                {
                    if (ShadowMatchPairsGame* game = self.Get()) game->SelectLeft(weakLeft.lock(), true);
                });
            shadow->rt->GetNode()->GetComponent<Button>()->onClick.AddListener(
                [self, weakRight]
                {
                    if (ShadowMatchPairsGame* game = self.Get()) game->TryMatchRight(weakRight.lock());
                });
            _leftNodes.push_back(std::move(left));
            _rightNodes.push_back(std::move(shadow));
        }
        // The first picture is selected without the pickup sound, since the child has not tapped
        // anything yet.
        if (!_leftNodes.empty()) SelectLeft(_leftNodes.front(), false);
    }

    AnnounceLevel(Prompt, "game_12");
}

// Builds one card and its record. The caller adds the click listener and puts the record in a
// list. A size of 210 gives a card of 266 x 210 with a picture about 172 square.
std::shared_ptr<NodeItem> ShadowMatchPairsGame::CreateNode(const std::string& name, const std::string& key,
                                                           Vec2 pos, float size,
                                                           const Core::KidSprite& rounded, bool isShadow)
{
    Image* bg = KidUiFactory::CreatePanel(name, _nodesLayer ? _nodesLayer->GetNode() : nullptr, rounded,
                                          Color::White(), true, Color{0.84f, 0.78f, 0.68f, 1}, 4);
    RectTransform* rt = bg->GetRect();
    rt->SetCentered(pos, {size + 56, size});
    Button* button = bg->GetNode()->AddComponent<Button>();
    button->targetGraphic = bg;
    // A shadow is the same sprite under a dark tint, so ConnectPair reveals the picture just by
    // setting the colour to white.
    Image* art = KidUiFactory::CreateImage("Art", bg->GetNode(),
                                           {.sprite = Sprite(key),
                                            .color = isShadow ? ShadowTint : Color::White(),
                                            .size = {0.82f * size, 0.82f * size}});

    auto node = std::make_shared<NodeItem>();
    node->key = key;
    node->rt = rt;
    node->bg = bg;
    node->art = art;
    return node;
}

void ShadowMatchPairsGame::OnUnmount()
{
    _selectedLeft = nullptr;
    _leftNodes.clear();
    _rightNodes.clear();
}

// --- Selection and matching ---

void ShadowMatchPairsGame::SelectLeft(const std::shared_ptr<NodeItem>& node, bool playAudio)
{
    if (!node || node->matched || !node->rt) return;
    if (Core::KidGameChrome* chrome = Chrome()) chrome->HideHint();
    if (playAudio)
        if (Core::KidAudioService* audio = Audio()) audio->PlayPickup();
    _selectedLeft = node;
    // Restyles every unmatched picture, which clears the previous selection without having to
    // remember it. Matched cards are skipped to keep their green fill.
    for (const auto& left : _leftNodes)
    {
        if (left->matched) continue;
        const bool selected = left == node;
        if (Image* bg = left->bg.Get()) bg->SetColor(selected ? SelectedFill : Color::White());
        SetUniformScale(left->rt.Get(), selected ? SelectedScale : 1);
    }
}

void ShadowMatchPairsGame::TryMatchRight(const std::shared_ptr<NodeItem>& right)
{
    if (!right || right->matched || !right->rt) return;
    // A local copy, because the member is cleared before the pair is joined.
    const std::shared_ptr<NodeItem> selected = _selectedLeft;
    if (!selected || selected->matched) return;
    if (Core::KidGameChrome* chrome = Chrome()) chrome->HideHint();
    // Pairs are judged by sprite key, not by row. A wrong shadow leaves _selectedLeft as it was,
    // so the child can try again at once.
    if (selected->key != right->key)
    {
        if (Core::KidAudioService* audio = Audio()) audio->PlayGentleWrong();
        Core::KidWobble::Play(right->rt->GetNode()); // the shadow it is not
        return;
    }
    // Cleared before ConnectPair, whose last join reports completion; clearing it afterwards could
    // wipe a selection made during that call.
    _selectedLeft = nullptr;
    ConnectPair(selected, right);
    // Moves on to the topmost unmatched picture. After the last pair none is found and the
    // selection stays null.
    for (const auto& left : _leftNodes)
        if (!left->matched)
        {
            SelectLeft(left, false);
            break;
        }
}

// Joins two cards without comparing their keys, so callers must pass a true pair. TryMatchRight
// and the test completion both end up here.
void ShadowMatchPairsGame::ConnectPair(const std::shared_ptr<NodeItem>& left,
                                       const std::shared_ptr<NodeItem>& right)
{
    // Refusing a card that is already matched keeps _matchedCount equal to the number of pairs
    // joined.
    if (!left || !right || left->matched || right->matched) return;
    left->matched = true;
    right->matched = true;
    // Read before the count goes up: the first pair takes colour 0, the fourth colour 3, and a
    // fifth would start again at 0.
    const Color lineColor = LinePalette[static_cast<size_t>(_matchedCount % 4)];

    if (Image* bg = left->bg.Get()) bg->SetColor(MatchedFill);
    // Undoes the selected size here, since SelectLeft no longer touches a matched card.
    SetUniformScale(left->rt.Get(), 1);
    if (Image* bg = right->bg.Get()) bg->SetColor(MatchedFill);
    if (Image* art = right->art.Get()) art->SetColor(Color::White());

    RectTransform* a = left->rt.Get();
    RectTransform* b = right->rt.Get();
    if (a && b && _linesLayer)
    {
        // From the picture card's right edge to the shadow card's left edge: with cards 266 wide,
        // x runs from -460 + 133 = -327 to 327.
        const Vec2 from{a->AnchoredPosition().x + a->Size().x / 2, a->AnchoredPosition().y};
        const Vec2 to{b->AnchoredPosition().x - b->Size().x / 2, b->AnchoredPosition().y};
        KidUiFactory::CreateLineSegment("Line_" + std::to_string(_matchedCount), _linesLayer->GetNode(), from,
                                        to, LineThickness, lineColor);
    }

    ++_matchedCount;
    // The count is already raised, so the first pair passes 1.
    if (Core::KidAudioService* audio = Audio()) audio->PlaySuccess(_matchedCount);
    if (_matchedCount >= static_cast<int>(_leftNodes.size()))
        if (Core::KidGameChrome* chrome = Chrome()) chrome->ShowLevelCompleted();
}

std::shared_ptr<NodeItem> ShadowMatchPairsGame::FirstUnmatchedRight(const std::string& key) const
{
    for (const auto& right : _rightNodes)
        if (!right->matched && right->key == key && right->rt) return right;
    return nullptr;
}

// Points from the selected picture to its shadow, or from the topmost unmatched picture if none is
// selected. The selection itself does not change, and a finished board shows nothing.
void ShadowMatchPairsGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    if (!chrome) return;
    std::shared_ptr<NodeItem> left = _selectedLeft;
    if (!left || left->matched)
    {
        left = nullptr;
        for (const auto& candidate : _leftNodes)
            if (!candidate->matched)
            {
                left = candidate;
                break;
            }
    }
    if (!left || !left->rt) return;
    if (const auto right = FirstUnmatchedRight(left->key))
        chrome->ShowDragHint(left->rt->GetNode()->Position(), right->rt->GetNode()->Position(), HintSeconds);
}

bool ShadowMatchPairsGame::AutoCompleteCurrentLevelForTest()
{
    // Copy: the last join reports completion, which may reach back into the game.
    const auto lefts = _leftNodes;
    for (const auto& left : lefts)
        if (!left->matched)
            if (const auto right = FirstUnmatchedRight(left->key)) ConnectPair(left, right);
    // ConnectPair leaves the selection alone, so it would otherwise still refer to a matched
    // picture.
    _selectedLeft = nullptr;
    return _matchedCount >= static_cast<int>(_leftNodes.size());
}

// --- Level table ---

const std::vector<LevelSpec>& ShadowMatchPairsGame::Levels()
{
    // Keys within a row should differ, because matching compares only keys. A row's position also
    // sets its shadow order through RightColumnOrder, so moving a row can change its layout.
    static const std::vector<LevelSpec> levels = {
        {"Phương tiện đặc biệt", "Cool Vehicles", {"sh_helicopter", "sh_submarine", "sh_tractor"}},
        {"Nông trại vui nhộn", "Farm Friends", {"sh_cow", "sh_sheep", "sh_rooster"}},
        {"Nhạc cụ & Đồ chơi", "Music & Toys", {"ins_guitar", "ins_drum", "ins_trumpet", "sh_helicopter"}},
        {"Thú rừng dễ thương", "Safari Shadows", {"mem_elephant", "mem_giraffe", "mem_lion", "mem_penguin"}},
        {"Đồ chơi kỳ diệu", "Magic Toys", {"sz_dino", "sz_robot", "sh_submarine", "sh_tractor"}},
    };
    return levels;
}

std::string ShadowMatchPairsGame::LevelThumb(const LevelSpec& row)
{
    // front() on an empty vector is undefined, so a row without pictures gives an empty key.
    return row.itemKeys.empty() ? std::string() : row.itemKeys.front();
}
} // namespace KidGameTavlo::Games::ShadowPairs
