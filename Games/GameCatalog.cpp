// The game catalog: one row a game, in the order of the menu. Start here to add a game.
//
// A new game touches, in this order:
//   1. its folder, Games/NN_Name/ (the build picks its .cpp files up): a class on
//      Core::KidMiniGame (Core/KidMiniGame.h) with its NodeName and its level table,
//      Levels(), in a file of its own beside the game once it is long (SlideLevels.cpp);
//      it includes only Games/, ConnectDots/, Core/ and Engine/ outside Engine/Platform
//      (Tests/Engine/LayerCheckTest.cpp)
//   2. its row below: Id ("NN_Name", the key of its saved progress: never rename it), Order,
//      Title and Prompt in Vietnamese and English, VoiceKey, CardSpriteKey, ThemeColor
//   3. its content keys: the card picture and the game's own sprites in Content/sprites.json
//      (a card the menu's first page shows goes into App/StartupSprites.cpp too), the voice
//      key's entry in Content/voices.json (clips may be null: the prompt is then spoken)
//   4. its tour rows in Games/GameTourShots.cpp (AddLevelShots, AddEnglishLevelShots, or a
//      Register...TourShots of its own), which start each shot in the language they name
//   5. the descriptor test's list and count (Tests/Core/DescriptorTest.cpp: id, English title,
//      voice key, level count), a test of its own in Tests/Games/, and a bench in Tools/Bench/
#include "Games/GameCatalog.h"

#include "ConnectDots/ConnectDotsGame.h"
#include "Core/KidGameApp.h"
#include "Core/KidMiniGame.h"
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
using Core::DescribeGame;

// One row a game: texts (Vietnamese first), keys, colour and flags. DescribeGame adds the level
// count, level queries and factory of the game class.
std::vector<Core::KidGameDescriptor> BuildGameCatalog()
{
    return {
        DescribeGame<ConnectDots::ConnectDotsGame>({
            .Id = "01_ConnectDots",
            .Order = 1,
            .Title = {"Nối điểm", "Connect the Dots"},
            .Prompt = {"Bé nối các chấm theo số 1, 2, 3 nhé!", "Connect the dots in order!"},
            .VoiceKey = "game_01",
            .CardSpriteKey = "card_01",
            .ThemeColor = {0.28f, 0.62f, 0.94f, 1},
        }),
        DescribeGame<ShapeMatch::ShapeMatchMiniGameAdapter>({
            .Id = "02_ShapeMatch",
            .Order = 2,
            .Title = {"Ghép hình", "Shape Match"},
            .Prompt = {"Bé kéo hình vào đúng bóng nhé!", "Drag each shape into its matching spot!"},
            .VoiceKey = "game_02",
            .CardSpriteKey = "card_02",
            .ThemeColor = {0.96f, 0.46f, 0.30f, 1},
        }),
        DescribeGame<Hedgehog::HedgehogHarvestGame>({
            .Id = "03_Hedgehog",
            .Order = 3,
            .Title = {"Chú nhím nhặt quả", "Hedgehog Harvest"},
            .Prompt = {"Bé kéo chú nhím để hứng quả ngon nhé!", "Slide the hedgehog to catch treats!"},
            .VoiceKey = "game_03",
            .CardSpriteKey = "card_03",
            .ThemeColor = {0.36f, 0.72f, 0.34f, 1},
        }),
        DescribeGame<ColorSort::ColorBasketSortGame>({
            .Id = "04_Game",
            .Order = 4,
            .Title = {"Phân loại màu", "Color Baskets"},
            .Prompt = {"Bé xếp đồ vào giỏ cùng màu nhé!", "Sort items into matching color baskets!"},
            .VoiceKey = "game_04",
            .CardSpriteKey = "card_04",
            .ThemeColor = {0.94f, 0.40f, 0.60f, 1},
        }),
        DescribeGame<ToySlide3D::ToySlide3DGame>({
            .Id = "05_Game",
            .Order = 5,
            .Title = {"Cầu trượt 3D", "3D Toy Slide"},
            .Prompt = {"Bé chạm bạn đồ chơi để trượt xuống cầu trượt 3D nhé!",
                       "Tap the cute 3D toy to slide down!"},
            .VoiceKey = "game_05",
            .CardSpriteKey = "card_05",
            .ThemeColor = {0.98f, 0.44f, 0.56f, 1},
            .IsOriginalDesign = true,
        }),
        DescribeGame<FishingBasket3D::FishingBasket3DGame>({
            .Id = "06_Game",
            .Order = 6,
            .Title = {"Bắt cá bỏ vào rổ", "3D Fishing Basket"},
            .Prompt = {"Bé bắt những chú cá 3D đang bơi rồi thả vào rổ nhé!",
                       "Catch the swimming 3D fish into the basket!"},
            .VoiceKey = "game_06",
            .CardSpriteKey = "card_06",
            .ThemeColor = {0.16f, 0.72f, 0.92f, 1},
            .IsOriginalDesign = true,
        }),
        DescribeGame<EasyColoring::EasyColoringGame>({
            .Id = "07_Game",
            .Order = 7,
            .Title = {"Tô màu tranh", "Easy Coloring"},
            .Prompt = {"Bé chọn bút chì màu rồi di ngón tay để tô nhé!",
                       "Pick a colored pencil and slide your finger to color!"},
            .VoiceKey = "coloring_pencil",
            .CardSpriteKey = "card_07",
            .ThemeColor = {0.96f, 0.62f, 0.20f, 1},
            .IsOriginalDesign = true,
        }),
        DescribeGame<CountAndFeed::CountAndFeedGame>({
            .Id = "08_Game",
            .Order = 8,
            .Title = {"Đếm & cho ăn", "Count & Feed"},
            .Prompt = {"Bé đếm và cho bạn thú ăn nhé!", "Count and feed the hungry friend!"},
            .VoiceKey = "game_08",
            .CardSpriteKey = "card_08",
            .ThemeColor = {0.92f, 0.50f, 0.24f, 1},
        }),
        DescribeGame<SizeOrder::SizeOrderGame>({
            .Id = "09_Game",
            .Order = 9,
            .Title = {"Xếp lớn – nhỏ", "Size Order"},
            .Prompt = {"Bé xếp hình theo kích thước nhé!", "Match each shape by size!"},
            .VoiceKey = "game_09",
            .CardSpriteKey = "card_09",
            .ThemeColor = {0.20f, 0.70f, 0.78f, 1},
        }),
        DescribeGame<OddOneOut::OddOneOutGame>({
            .Id = "10_Game",
            .Order = 10,
            .Title = {"Tìm hình khác", "Odd One Out"},
            .Prompt = {"Bé tìm hình khác với các hình kia nhé!", "Tap the picture that is different!"},
            .VoiceKey = "game_10",
            .CardSpriteKey = "card_10",
            .ThemeColor = {0.92f, 0.72f, 0.16f, 1},
        }),
        DescribeGame<PatternTrain::PatternTrainGame>({
            .Id = "11_Game",
            .Order = 11,
            .Title = {"Tàu quy luật", "Pattern Train"},
            .Prompt = {"Bé tìm hình tiếp theo cho đoàn tàu nhé!", "Find what comes next on the train!"},
            .VoiceKey = "game_11",
            .CardSpriteKey = "card_11",
            .ThemeColor = {0.24f, 0.58f, 0.90f, 1},
            .IsOriginalDesign = true,
        }),
        DescribeGame<ShadowPairs::ShadowMatchPairsGame>({
            .Id = "12_Game",
            .Order = 12,
            .Title = {"Nối đôi bóng", "Shadow Pairs"},
            .Prompt = {"Bé nối mỗi bạn với bóng của mình nhé!", "Match each friend to its shadow!"},
            .VoiceKey = "game_12",
            .CardSpriteKey = "card_12",
            .ThemeColor = {0.42f, 0.48f, 0.88f, 1},
        }),
        DescribeGame<DressUp::DressUpBearGame>({
            .Id = "13_Game",
            .Order = 13,
            .Title = {"Mặc đồ cho gấu", "Dress-Up Bear"},
            .Prompt = {"Bé chọn quần áo cho bạn gấu nhé!", "Help dress up our cute bear!"},
            .VoiceKey = "game_13",
            .CardSpriteKey = "card_13",
            .ThemeColor = {0.92f, 0.44f, 0.68f, 1},
            .IsOriginalDesign = true,
        }),
        DescribeGame<Xylophone::RainbowXylophoneGame>({
            .Id = "14_Game",
            .Order = 14,
            .Title = {"Đàn cầu vồng", "Rainbow Music"},
            .Prompt = {"Bé gõ phím đàn có ngôi sao nhé!", "Tap the glowing star keys to play music!"},
            .VoiceKey = "game_14",
            .CardSpriteKey = "card_14",
            .ThemeColor = {0.30f, 0.74f, 0.46f, 1},
            .IsOriginalDesign = true,
        }),
        DescribeGame<BubblePop::BubblePopGame>({
            .Id = "15_Game",
            .Order = 15,
            .Title = {"Bóp bong bóng", "Pop Bubbles"},
            .Prompt = {"Bé chạm để bóp bong bóng đúng hình nhé!", "Pop the matching bubbles!"},
            .VoiceKey = "game_15",
            .CardSpriteKey = "card_15",
            .ThemeColor = {0.22f, 0.72f, 0.88f, 1},
        }),
    };
}

void RegisterGameCatalog()
{
    // Passes the builder itself rather than a finished list; each call of it returns a new,
    // independent vector.
    Core::KidGameApp::SetCatalogProvider(&BuildGameCatalog);
}
} // namespace KidGameTavlo::Games
