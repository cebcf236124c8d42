/*
 * Assembles the list of fifteen games that the shell offers and registers the function that builds
 * it. Each entry joins fixed texts, sprite and voice keys and a colour with functions of the
 * game's class: its level count is read while the list is built, whereas titles, thumbnails and
 * the game itself are obtained later through stored functions. No game is created during the
 * build. RegisterGameCatalog has to run before the shell can get the list from this provider.
 */
#include "Games/GameCatalog.h"

#include "ConnectDots/ConnectDotsGame.h"
#include "Core/KidGameApp.h"
#include "Games/02_ShapeMatch/ShapeMatchMiniGameAdapter.h"
#include "Games/03_Hedgehog/HedgehogHarvestGame.h"
#include "Games/04_ColorSort/ColorSortGame.h"
#include "Games/05_ToySlide3D/ToySlide3DGame.h"
#include "Games/06_FishingBasket3D/FishingBasket3DGame.h"
#include "Games/07_EasyColoring/EasyColoringGame.h"
#include "Games/08_CountAndFeed/CountAndFeedGame.h"
#include "Games/09_SizeOrder/SizeOrderGame.h"
#include "Games/10_OddOneOut/OddOneOutGame.h"
#include "Games/11_PatternTrain/PatternTrainGame.h"
#include "Games/12_ShadowPairs/ShadowMatchPairsGame.h"
#include "Games/13_DressUp/DressUpBearGame.h"
#include "Games/14_Xylophone/RainbowXylophoneGame.h"
#include "Games/15_BubblePop/BubblePopGame.h"

namespace KidGameTavlo::Games
{
namespace
{
// Fills one descriptor and appends it to the catalog. Title and prompt share a type, as do id,
// voiceKey and cardKey, so arguments in the wrong order still compile. The level queries are plain
// function pointers, which fit static methods; create is a std::function and takes either a static
// method or a lambda.
void Add(std::vector<Core::KidGameDescriptor>& catalog, const char* id, int order, Core::KidBilingual title,
         Core::KidBilingual prompt, const char* voiceKey, const char* cardKey, Engine::Color theme,
         bool original, int levelCount, Core::KidBilingual (*levelTitle)(int), std::string (*levelThumb)(int),
         std::function<Core::IKidMiniGame*()> create)
{
    Core::KidGameDescriptor d;
    d.Id = id;
    d.Order = order;
    d.Title = std::move(title);
    d.Prompt = std::move(prompt);
    d.VoiceKey = voiceKey;
    d.CardSpriteKey = cardKey;
    d.ThemeColor = theme;
    // A number fixed when the catalog is built, while the two level queries below are called later
    // with an index. All three should come from the same table; for game 11 the count is 5 because
    // its table has five rows.
    d.LevelCount = levelCount;
    d.IsOriginalDesign = original;
    d.GetLevelTitle = levelTitle;
    d.GetLevelThumbKey = levelThumb;
    d.CreateGame = std::move(create);
    // The descriptor is moved, so its texts and its factory are not copied a second time.
    catalog.push_back(std::move(d));
}
} // namespace

// Titles and prompts are given Vietnamese first; the level counts come from each class's
// static level table.
std::vector<Core::KidGameDescriptor> BuildGameCatalog()
{
    std::vector<Core::KidGameDescriptor> catalog;
    // Matches the number of entries below, so the vector does not reallocate while filling. A
    // further entry would still work, at the cost of one reallocation.
    catalog.reserve(15);
    // StaticLevelCount is called on the spot, while the & arguments only take addresses. Entries
    // are added in play order, and the order number repeats that position, so moving an entry
    // means changing both.
    Add(catalog, "01_ConnectDots", 1, {"Nối điểm", "Connect the Dots"},
        {"Bé nối các chấm theo số 1, 2, 3 nhé!", "Connect the dots in order!"}, "game_01", "card_01",
        Engine::Color{0.28f, 0.62f, 0.94f, 1}, false, ConnectDots::ConnectDotsGame::StaticLevelCount(),
        &ConnectDots::ConnectDotsGame::GetStaticLevelTitle,
        &ConnectDots::ConnectDotsGame::GetStaticLevelThumb, &ConnectDots::ConnectDotsGame::CreateGame);
    // The functions come from ShapeMatchMiniGameAdapter, so that class is what the catalog knows
    // of this game.
    Add(catalog, "02_ShapeMatch", 2, {"Ghép hình", "Shape Match"},
        {"Bé kéo hình vào đúng bóng nhé!", "Drag each shape into its matching spot!"}, "game_02", "card_02",
        Engine::Color{0.96f, 0.46f, 0.30f, 1}, false,
        Games::ShapeMatch::ShapeMatchMiniGameAdapter::StaticLevelCount(),
        &Games::ShapeMatch::ShapeMatchMiniGameAdapter::GetStaticLevelTitle,
        &Games::ShapeMatch::ShapeMatchMiniGameAdapter::GetStaticLevelThumb,
        &Games::ShapeMatch::ShapeMatchMiniGameAdapter::CreateGame);
    Add(catalog, "03_Hedgehog", 3, {"Chú nhím nhặt quả", "Hedgehog Harvest"},
        {"Bé kéo chú nhím để hứng quả ngon nhé!", "Slide the hedgehog to catch treats!"}, "game_03",
        "card_03", Engine::Color{0.36f, 0.72f, 0.34f, 1}, false,
        Games::Hedgehog::HedgehogHarvestGame::StaticLevelCount(),
        &Games::Hedgehog::HedgehogHarvestGame::GetStaticLevelTitle,
        &Games::Hedgehog::HedgehogHarvestGame::GetStaticLevelThumb,
        &Games::Hedgehog::HedgehogHarvestGame::CreateGame);
    // From here on the id is the number followed by _Game, unlike the first three. It differs from
    // the node name: this game is spawned on Game_04_ColorSort.
    Add(catalog, "04_Game", 4, {"Phân loại màu", "Color Baskets"},
        {"Bé xếp đồ vào giỏ cùng màu nhé!", "Sort items into matching color baskets!"}, "game_04", "card_04",
        Engine::Color{0.94f, 0.40f, 0.60f, 1}, false,
        Games::ColorSort::ColorBasketSortGame::StaticLevelCount(),
        &Games::ColorSort::ColorBasketSortGame::GetStaticLevelTitle,
        &Games::ColorSort::ColorBasketSortGame::GetStaticLevelThumb,
        [] {
            return Core::KidGameApp::SpawnMiniGame<Games::ColorSort::ColorBasketSortGame>(
                "Game_04_ColorSort");
        });
    // The first entry with the original flag set; the others are 6, 7, 11, 13 and 14.
    Add(catalog, "05_Game", 5, {"Cầu trượt 3D", "3D Toy Slide"},
        {"Bé chạm bạn đồ chơi để trượt xuống cầu trượt 3D nhé!", "Tap the cute 3D toy to slide down!"},
        "game_05", "card_05", Engine::Color{0.98f, 0.44f, 0.56f, 1}, true,
        Games::ToySlide3D::ToySlide3DGame::StaticLevelCount(),
        &Games::ToySlide3D::ToySlide3DGame::GetStaticLevelTitle,
        &Games::ToySlide3D::ToySlide3DGame::GetStaticLevelThumb,
        &Games::ToySlide3D::ToySlide3DGame::CreateGame);
    Add(catalog, "06_Game", 6, {"Bắt cá bỏ vào rổ", "3D Fishing Basket"},
        {"Bé bắt những chú cá 3D đang bơi rồi thả vào rổ nhé!",
         "Catch the swimming 3D fish into the basket!"},
        "game_06", "card_06", Engine::Color{0.16f, 0.72f, 0.92f, 1}, true,
        Games::FishingBasket3D::FishingBasket3DGame::StaticLevelCount(),
        &Games::FishingBasket3D::FishingBasket3DGame::GetStaticLevelTitle,
        &Games::FishingBasket3D::FishingBasket3DGame::GetStaticLevelThumb,
        &Games::FishingBasket3D::FishingBasket3DGame::CreateGame);
    // The one entry whose voice key does not follow the game_NN form; its card key still does
    // follow the number.
    Add(catalog, "07_Game", 7, {"Tô màu tranh", "Easy Coloring"},
        {"Bé chọn bút chì màu rồi di ngón tay để tô nhé!",
         "Pick a colored pencil and slide your finger to color!"},
        "coloring_pencil", "card_07", Engine::Color{0.96f, 0.62f, 0.20f, 1}, true,
        Games::EasyColoring::EasyColoringGame::StaticLevelCount(),
        &Games::EasyColoring::EasyColoringGame::GetStaticLevelTitle,
        &Games::EasyColoring::EasyColoringGame::GetStaticLevelThumb,
        &Games::EasyColoring::EasyColoringGame::CreateGame);
    Add(catalog, "08_Game", 8, {"Đếm & cho ăn", "Count & Feed"},
        {"Bé đếm và cho bạn thú ăn nhé!", "Count and feed the hungry friend!"}, "game_08", "card_08",
        Engine::Color{0.92f, 0.50f, 0.24f, 1}, false,
        Games::CountAndFeed::CountAndFeedGame::StaticLevelCount(),
        &Games::CountAndFeed::CountAndFeedGame::GetStaticLevelTitle,
        &Games::CountAndFeed::CountAndFeedGame::GetStaticLevelThumb,
        &Games::CountAndFeed::CountAndFeedGame::CreateGame);
    Add(catalog, "09_Game", 9, {"Xếp lớn – nhỏ", "Size Order"},
        {"Bé xếp hình theo kích thước nhé!", "Match each shape by size!"}, "game_09", "card_09",
        Engine::Color{0.20f, 0.70f, 0.78f, 1}, false, Games::SizeOrder::SizeOrderGame::StaticLevelCount(),
        &Games::SizeOrder::SizeOrderGame::GetStaticLevelTitle,
        &Games::SizeOrder::SizeOrderGame::GetStaticLevelThumb, &Games::SizeOrder::SizeOrderGame::CreateGame);
    // Ids are padded to two digits, so sorting them as text keeps the numeric order: 09_Game stays
    // before 10_Game.
    Add(catalog, "10_Game", 10, {"Tìm hình khác", "Odd One Out"},
        {"Bé tìm hình khác với các hình kia nhé!", "Tap the picture that is different!"}, "game_10",
        "card_10", Engine::Color{0.92f, 0.72f, 0.16f, 1}, false,
        Games::OddOneOut::OddOneOutGame::StaticLevelCount(),
        &Games::OddOneOut::OddOneOutGame::GetStaticLevelTitle,
        &Games::OddOneOut::OddOneOutGame::GetStaticLevelThumb, &Games::OddOneOut::OddOneOutGame::CreateGame);
    // CreateGame of this entry and the next three spawns KidPlaceholderGame, while their titles,
    // thumbnails and counts come from their own level tables.
    Add(catalog, "11_Game", 11, {"Tàu quy luật", "Pattern Train"},
        {"Bé tìm hình tiếp theo cho đoàn tàu nhé!", "Find what comes next on the train!"}, "game_11",
        "card_11", Engine::Color{0.24f, 0.58f, 0.90f, 1}, true,
        Games::PatternTrain::PatternTrainGame::StaticLevelCount(),
        &Games::PatternTrain::PatternTrainGame::GetStaticLevelTitle,
        &Games::PatternTrain::PatternTrainGame::GetStaticLevelThumb,
        &Games::PatternTrain::PatternTrainGame::CreateGame);
    Add(catalog, "12_Game", 12, {"Nối đôi bóng", "Shadow Pairs"},
        {"Bé nối mỗi bạn với bóng của mình nhé!", "Match each friend to its shadow!"}, "game_12", "card_12",
        Engine::Color{0.42f, 0.48f, 0.88f, 1}, false,
        Games::ShadowPairs::ShadowMatchPairsGame::StaticLevelCount(),
        &Games::ShadowPairs::ShadowMatchPairsGame::GetStaticLevelTitle,
        &Games::ShadowPairs::ShadowMatchPairsGame::GetStaticLevelThumb,
        &Games::ShadowPairs::ShadowMatchPairsGame::CreateGame);
    Add(catalog, "13_Game", 13, {"Mặc đồ cho gấu", "Dress-Up Bear"},
        {"Bé chọn quần áo cho bạn gấu nhé!", "Help dress up our cute bear!"}, "game_13", "card_13",
        Engine::Color{0.92f, 0.44f, 0.68f, 1}, true, Games::DressUp::DressUpBearGame::StaticLevelCount(),
        &Games::DressUp::DressUpBearGame::GetStaticLevelTitle,
        &Games::DressUp::DressUpBearGame::GetStaticLevelThumb, &Games::DressUp::DressUpBearGame::CreateGame);
    // The level thumbnails of this game use card_14 too, so each level shows the same picture as
    // the card.
    Add(catalog, "14_Game", 14, {"Đàn cầu vồng", "Rainbow Music"},
        {"Bé gõ phím đàn có ngôi sao nhé!", "Tap the glowing star keys to play music!"}, "game_14", "card_14",
        Engine::Color{0.30f, 0.74f, 0.46f, 1}, true,
        Games::Xylophone::RainbowXylophoneGame::StaticLevelCount(),
        &Games::Xylophone::RainbowXylophoneGame::GetStaticLevelTitle,
        &Games::Xylophone::RainbowXylophoneGame::GetStaticLevelThumb,
        &Games::Xylophone::RainbowXylophoneGame::CreateGame);
    // BubblePopGame has no CreateGame of its own, so the lambda spawns it. The voice key game_15
    // is also what LoadLevel passes to the level header, so the two need to change together.
    Add(catalog, "15_Game", 15, {"Bóp bong bóng", "Pop Bubbles"},
        {"Bé chạm để bóp bong bóng đúng hình nhé!", "Pop the matching bubbles!"}, "game_15", "card_15",
        Engine::Color{0.22f, 0.72f, 0.88f, 1}, false, Games::BubblePop::BubblePopGame::StaticLevelCount(),
        &Games::BubblePop::BubblePopGame::GetStaticLevelTitle,
        &Games::BubblePop::BubblePopGame::GetStaticLevelThumb,
        [] { return Core::KidGameApp::SpawnMiniGame<Games::BubblePop::BubblePopGame>("Game_15_BubblePop"); });
    return catalog;
}

void RegisterGameCatalog()
{
    // Passes the builder itself rather than a finished list; each call of it returns a new,
    // independent vector.
    Core::KidGameApp::SetCatalogProvider(&BuildGameCatalog);
}
} // namespace KidGameTavlo::Games
