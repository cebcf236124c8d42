// Shadow Pairs (game 12): a column of coloured pictures stands on the left of a board and a
// column of their dark shadows, in another order, on the right. The child taps a picture on
// the left (it lights up and grows a little), then its shadow on the right. A right pair is
// joined by a coloured line, both cards turn light green, the shadow turns into the full
// picture and a rising chime plays; the next unmatched picture is then selected by itself. A
// wrong shadow plays the gentle "wrong" sound and keeps the selection. The level is won when
// every picture has its shadow.
//
// The shell creates the game on the node "Game_12_ShadowPairs" and mounts it into the chrome's
// play stage (Core/KidMiniGame.h does the mounting, replay, language and unmount). The static
// level table is what the game catalog and the level grid read without creating the game.
//
// Node tree under the game's node (stretched over the play stage):
//   MatchBoard
//     Lines                    the joining lines, drawn beneath the cards
//       Line_<m>               m = match number (0 first)
//     Nodes
//       Left_<i>, Right_<i>    clickable cards, row i from the top; child Art = the picture
//
// Rows (n pictures): card height b = 210 and gap 28 when n < 4, else 164 and 18; row i is
// centred at y = (b n + gap (n - 1)) / 2 - b / 2 - (b + gap) i, cards are (b + 56) x b at
// x = -460 (pictures) and 460 (shadows). The shadows stand in the pictures' order turned by
// s = (level mod (n - 1)) + 1 places (1 <= s <= n - 1), so none is level with its picture.
//
// Selection: while unmatched pictures remain exactly one of them is selected (the first at
// load, the next from the top after each match, or the child's choice).
#pragma once

#include "Core/KidMiniGame.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Ref.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Node;
class RectTransform;
class Image;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::ShadowPairs
{
// One row of the level table.
struct LevelSpec
{
    std::string vi;
    std::string en;
    // Sprite keys of the pictures, left column top to bottom.
    std::vector<std::string> itemKeys;
};

// One card on the board. The nodes belong to the scene; the record only refers to them.
class NodeItem
{
public:
    std::string key; // sprite key of the picture (or of the picture the shadow is of)
    Engine::Ref<Engine::RectTransform> rt;
    Engine::Ref<Engine::Image> bg;  // the card's panel
    Engine::Ref<Engine::Image> art; // the picture, dark while it is an unmatched shadow
    bool matched = false;
};

class ShadowMatchPairsGame final : public Core::KidMiniGame<ShadowMatchPairsGame, LevelSpec>
{
public:
    static constexpr const char* NodeName = "Game_12_ShadowPairs";
    static constexpr float ColumnX = 460;
    static constexpr float LineThickness = 14;
    static constexpr float SelectedScale = 1.07f;
    static constexpr float HintSeconds = 3.2f;
    static constexpr Engine::Color ShadowTint{0.14f, 0.18f, 0.28f, 0.85f};
    static constexpr Engine::Color SelectedFill{1, 0.92f, 0.56f, 1};
    static constexpr Engine::Color MatchedFill{0.84f, 0.98f, 0.86f, 1};
    // Line colours, in turn by match number: red, blue, green, purple.
    static constexpr std::array<Engine::Color, 4> LinePalette{{{0.96f, 0.42f, 0.36f, 1},
                                                               {0.28f, 0.7f, 0.96f, 1},
                                                               {0.38f, 0.82f, 0.46f, 1},
                                                               {0.7f, 0.46f, 0.94f, 1}}};

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    // The first picture.
    static std::string LevelThumb(const LevelSpec& row);
    // The shadows of a level (wrapped), top to bottom.
    static std::vector<std::string> RightColumnOrder(int levelIndex);

    // --- Read access for tests and tools ---
    const std::vector<std::shared_ptr<NodeItem>>& LeftNodes() const { return _leftNodes; }
    const std::vector<std::shared_ptr<NodeItem>>& RightNodes() const { return _rightNodes; }
    const std::shared_ptr<NodeItem>& SelectedLeft() const { return _selectedLeft; }
    int MatchedCount() const { return _matchedCount; }
    Engine::RectTransform* Board() const { return _boardRt.Get(); }
    Engine::RectTransform* LinesLayer() const { return _linesLayer.Get(); }
    Engine::RectTransform* NodesLayer() const { return _nodesLayer.Get(); }

    // Own operations (public so that tests can drive them directly).
    std::shared_ptr<NodeItem> CreateNode(const std::string& name, const std::string& key, Engine::Vec2 pos,
                                         float size, const Core::KidSprite& rounded, bool isShadow);
    void SelectLeft(const std::shared_ptr<NodeItem>& node, bool playAudio);
    void TryMatchRight(const std::shared_ptr<NodeItem>& right);
    void ConnectPair(const std::shared_ptr<NodeItem>& left, const std::shared_ptr<NodeItem>& right);

private:
    // The board and its two layers.
    void Build(Engine::Node* root) override;
    void OnUnmount() override;
    // The first unmatched shadow of key, or null.
    std::shared_ptr<NodeItem> FirstUnmatchedRight(const std::string& key) const;

    Engine::Ref<Engine::RectTransform> _boardRt;
    Engine::Ref<Engine::RectTransform> _linesLayer;
    Engine::Ref<Engine::RectTransform> _nodesLayer;
    std::vector<std::shared_ptr<NodeItem>> _leftNodes;  // top to bottom
    std::vector<std::shared_ptr<NodeItem>> _rightNodes; // top to bottom
    std::shared_ptr<NodeItem> _selectedLeft;
    int _matchedCount = 0;
};
} // namespace KidGameTavlo::Games::ShadowPairs
