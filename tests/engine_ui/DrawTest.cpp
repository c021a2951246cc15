#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "UiFixture.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/Texture.h"
#include "engine/ui/Fade.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine::test {
namespace {

class Draw : public UiFixture {
 protected:
  const std::vector<OverlayQuad>& Drawn() {
    list.Clear();
    world.GetSubsystem<UiSystem>().SetTarget(&list);
    Frame();
    return list.quads();
  }
  OverlayDrawList list;
};

TEST_F(Draw, FillFractionsDrawProportionalQuads) {
  GameObject* canvas = MakeCanvas("Canvas");
  // A 200 x 40 bar at x 100..300, y 200..240, showing the middle half of a 200 x 20 picture.
  GameObject* bar = MakeImage("Energy", canvas, {0, 0}, {0, 0}, {200, 220}, {200, 40});
  auto* image = bar->GetComponent<Image>();
  image->sprite = Sprite::Create(Texture::Solid({1, 0, 0, 1}), Rect{0, 0, 1, 1});
  auto picture = std::make_shared<Texture>(200, 20, std::vector<std::uint8_t>(200 * 20 * 4, 255));
  image->sprite = Sprite::Create(picture, Rect{50, 0, 100, 20});
  image->color = {0.2f, 0.4f, 0.6f, 1};

  struct Case {
    float fill;
    FillOrigin origin;
    float xMin, xMax, uMin, uMax;  // expected; uMin < 0 means no quad
  };
  for (const Case& c :
       {Case{1, FillOrigin::Left, 100, 300, 0.25f, 0.75f}, Case{0.25f, FillOrigin::Left, 100, 150, 0.25f, 0.375f},
        Case{0.5f, FillOrigin::Right, 200, 300, 0.5f, 0.75f}, Case{1.5f, FillOrigin::Left, 100, 300, 0.25f, 0.75f},
        Case{0, FillOrigin::Left, 0, 0, -1, 0}, Case{-0.5f, FillOrigin::Left, 0, 0, -1, 0},
        Case{std::nanf(""), FillOrigin::Left, 0, 0, -1, 0}}) {
    SCOPED_TRACE(testing::Message() << "fill " << c.fill);
    image->fillAmount = c.fill;
    image->fillOrigin = c.origin;
    const auto& quads = Drawn();
    if (c.uMin < 0) {
      EXPECT_TRUE(quads.empty());
      continue;
    }
    ASSERT_EQ(quads.size(), 1u);
    const OverlayQuad& q = quads[0];
    EXPECT_FLOAT_EQ(q.min.x, c.xMin);
    EXPECT_FLOAT_EQ(q.max.x, c.xMax);
    EXPECT_FLOAT_EQ(q.min.y, 200);
    EXPECT_FLOAT_EQ(q.max.y, 240);
    EXPECT_FLOAT_EQ(q.uvMin.x, c.uMin);
    EXPECT_FLOAT_EQ(q.uvMax.x, c.uMax);
    EXPECT_FLOAT_EQ(q.uvMin.y, 0);  // the picture's top row at the quad's top
    EXPECT_FLOAT_EQ(q.uvMax.y, 1);
    EXPECT_EQ(q.texture, picture);
    EXPECT_EQ(q.color, image->color);
  }
}

TEST_F(Draw, SpriteCutFromThePictureUsesItsOwnRows) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto picture = std::make_shared<Texture>(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 255));
  // The bottom half of the picture (sprite rectangles count rows from the bottom).
  auto sprite = Sprite::Create(picture, Rect{0, 0, 64, 16});
  EXPECT_EQ(sprite->pivot(), Vector2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 50.0f);
  MakeImage("Icon", canvas, {0, 0}, {0, 0}, {50, 50}, {64, 16})->GetComponent<Image>()->sprite = sprite;
  const auto& quads = Drawn();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_FLOAT_EQ(quads[0].uvMin.y, 0.5f);
  EXPECT_FLOAT_EQ(quads[0].uvMax.y, 1.0f);
  // An oversized rectangle is clipped to the picture; no texture gives no sprite.
  EXPECT_FLOAT_EQ(Sprite::Create(picture, Rect{-10, 0, 100, 50})->rect().width, 64);
  EXPECT_EQ(Sprite::Create(nullptr, Rect{0, 0, 1, 1}), nullptr);
}

TEST_F(Draw, CanvasesDrawInOrderAndHiddenOnesDrawNothing) {
  GameObject* top = MakeCanvas("Top", 2);
  GameObject* bottom = MakeCanvas("Bottom", -1);
  MakeImage("A", top, {0, 0}, {1, 1}, {0, 0}, {0, 0})->GetComponent<Image>()->color = {1, 0, 0, 1};
  GameObject* b = MakeImage("B", bottom, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  b->GetComponent<Image>()->color = {0, 1, 0, 1};
  GameObject* c = MakeImage("C", b, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  c->GetComponent<Image>()->color = {0, 0, 1, 1};
  auto colours = [&] {
    std::vector<Vector4> out;
    for (const auto& q : Drawn()) out.push_back(q.color);
    return out;
  };
  EXPECT_EQ(colours(), (std::vector<Vector4>{{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}}));
  c->SetActive(false);
  top->GetComponent<Canvas>()->enabled = false;
  EXPECT_EQ(colours(), (std::vector<Vector4>{{0, 1, 0, 1}}));
}

// A fade scales the opacity of its object and all below it, nested fades multiply, a disabled
// one does nothing, and what lies beside it is left as it is.
TEST_F(Draw, AFadeScalesTheOpacityOfItsSubtree) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeImage("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  GameObject* button = MakeImage("Button", panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  button->GetComponent<Image>()->color = {1, 1, 1, 0.8f};
  MakeImage("Beside", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  const auto alphas = [&] {
    std::vector<float> out;
    for (const auto& q : Drawn()) out.push_back(q.color.a);
    return out;
  };
  EXPECT_EQ(alphas(), (std::vector<float>{1, 0.8f, 1}));
  panel->AddComponent<Fade>()->alpha = 0.5f;
  button->AddComponent<Fade>()->alpha = 0.5f;
  const std::vector<float> faded = alphas();
  ASSERT_EQ(faded.size(), 3u);
  EXPECT_FLOAT_EQ(faded[0], 0.5f);
  EXPECT_FLOAT_EQ(faded[1], 0.2f);
  EXPECT_FLOAT_EQ(faded[2], 1);
  EXPECT_EQ(button->GetComponent<Image>()->color.a, 0.8f) << "the element's own colour is left alone";
  panel->GetComponent<Fade>()->enabled = false;
  EXPECT_FLOAT_EQ(alphas()[1], 0.4f);
}

TEST_F(Draw, RawImageShowsTheWholeTextureInByteColours) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto frame = std::make_shared<Texture>(16, 9, std::vector<std::uint8_t>(16 * 9 * 4, 0));
  GameObject* video = MakeImage("Video", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  video->RemoveComponent(video->GetComponent<Image>());
  auto* raw_image = video->AddComponent<RawImage>();
  raw_image->texture = frame;
  raw_image->color = ColorFromBytes(255, 255, 255, 0);
  const auto& quads = Drawn();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture, frame);
  EXPECT_EQ(quads[0].min, Vector2(0, 0));
  EXPECT_EQ(quads[0].max, Vector2(800, 480));
  EXPECT_EQ(quads[0].color, Vector4(1, 1, 1, 0));
}

// The level's fade image: a unit rectangle at the screen's centre scaled to the screen size.
TEST_F(Draw, LocalScaleStretchesAnElement) {
  Screen::SetSize(1280, 720);
  GameObject* canvas = MakeCanvas("Canvas");
  canvas->GetComponent<Canvas>()->scaleWithScreenSize = false;
  GameObject* fade = MakeImage("FadeScreen", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1});
  fade->transform().SetLocalScale({1280, 720, 0});
  const auto& quads = Drawn();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(quads[0].min.x, 0, 1e-3);
  EXPECT_NEAR(quads[0].min.y, 0, 1e-3);
  EXPECT_NEAR(quads[0].max.x, 1280, 1e-3);
  EXPECT_NEAR(quads[0].max.y, 720, 1e-3);
}

TEST_F(Draw, MovingTheTransformMovesTheElementAndItsAnchoredPosition) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* hand = MakeImage("TouchRightSelect", canvas, {0, 0}, {0, 0}, {10, 10}, {20, 20});
  Frame();
  hand->transform().SetPosition({300, 200, 0});  // screen pixels under a screen canvas
  Frame();
  EXPECT_EQ(hand->GetComponent<RectTransform>()->screenRect().center(), Vector2(300, 200));
  EXPECT_EQ(hand->GetComponent<RectTransform>()->anchoredPosition(), Vector2(300, 200));
  // On a larger screen the anchored position (in canvas units) holds.
  Screen::SetSize(1600, 960);
  Frame();
  EXPECT_EQ(hand->GetComponent<RectTransform>()->anchoredPosition(), Vector2(300, 200));
  EXPECT_EQ(hand->GetComponent<RectTransform>()->screenRect().center(), Vector2(600, 400));
}

// Glyph quads lie inside the text's rectangle, follow its alignment, sample inked parts of the
// atlas, and grow with the screen.
TEST_F(Draw, TextIsLaidOutFromTheFontsGlyphs) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* label = GameObject::Create("levelcurrent", canvas);
  auto& rt = RectTransform::Of(*label);
  rt.SetSizeDelta({300, 60});
  auto* text = label->AddComponent<Text>();
  text->text = "Level 12";
  text->fontSize = 20;
  text->alignment = TextAnchor::MiddleCenter;

  auto bounds = [](const std::vector<OverlayQuad>& quads) {
    Rect box = Rect::MinMax(quads[0].min, quads[0].max);
    for (const auto& q : quads) {
      box = Rect::MinMax(glm::min(box.min(), q.min), glm::max(box.max(), q.max));
    }
    return box;
  };
  const auto& quads = Drawn();
  ASSERT_EQ(quads.size(), 7u);  // the space has no ink
  const Rect box = bounds(quads);
  EXPECT_NEAR(box.center().x, 400, 3);
  EXPECT_NEAR(box.center().y, 240, 6);
  EXPECT_GT(box.height, 10);
  EXPECT_LT(box.height, 26);
  // Every glyph samples its own part of the atlas, and that part has ink.
  for (const auto& q : quads) {
    ASSERT_TRUE(q.texture);
    const int x = static_cast<int>((q.uvMin.x + q.uvMax.x) * 0.5f * static_cast<float>(q.texture->width()));
    int ink = 0;
    for (int y = static_cast<int>(q.uvMin.y * static_cast<float>(q.texture->height()));
         y < static_cast<int>(q.uvMax.y * static_cast<float>(q.texture->height())); ++y) {
      ink += q.texture->pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(q.texture->width()) +
                                  static_cast<std::size_t>(x)) *
                                     4 +
                                 3];
    }
    EXPECT_GT(ink, 0);
  }

  text->alignment = TextAnchor::UpperLeft;
  const Rect left = bounds(Drawn());
  EXPECT_NEAR(left.xMin(), 250, 3);  // the rectangle spans x 250..550, y 210..270
  EXPECT_LE(left.yMax(), 270.5f);
  EXPECT_GT(left.yMax(), 250);

  Screen::SetSize(1600, 960);  // twice the reference: twice the glyphs
  const Rect large = bounds(Drawn());
  EXPECT_NEAR(large.height, box.height * 2, 3);

  // Beyond the largest baked size the glyphs are scaled up, not left small.
  Screen::SetSize(800, 480);
  text->fontSize = 200;
  text->wrap = false;  // one line, overflowing the rectangle
  const Rect huge = bounds(Drawn());
  EXPECT_NEAR(huge.height, box.height * 10, 20);
}

TEST_F(Draw, LongTextWrapsAtTheRectangleWidth) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* label = GameObject::Create("Hint", canvas);
  RectTransform::Of(*label).SetSizeDelta({120, 200});
  auto* text = label->AddComponent<Text>();
  text->text = "tap a tile then raise it";
  text->fontSize = 16;
  // Lines are about 19 px apart at this size; glyphs of one line differ by a few pixels.
  auto lineCount = [&] {
    std::vector<float> centres;
    for (const auto& q : Drawn()) centres.push_back((q.min.y + q.max.y) * 0.5f);
    std::sort(centres.begin(), centres.end());
    std::size_t lines = centres.empty() ? 0 : 1;
    for (std::size_t i = 1; i < centres.size(); ++i) lines += centres[i] - centres[i - 1] > 10 ? 1 : 0;
    return lines;
  };
  const std::size_t wrapped = lineCount();
  EXPECT_GE(wrapped, 2u);
  for (const auto& q : Drawn()) EXPECT_LE(q.max.x, 400 + 60 + 1);
  text->wrap = false;
  EXPECT_EQ(lineCount(), 1u);
  text->text = "one\ntwo";
  EXPECT_EQ(lineCount(), 2u);
}

// A rim: eight copies of every glyph in the rim's colour, a rim's width off in each direction,
// all drawn before the letters (none covers a neighbouring letter), which are left as they were.
TEST_F(Draw, AnOutlinedTextDrawsItsRimUnderItsLetters) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* label = GameObject::Create("Title", canvas);
  RectTransform::Of(*label).SetSizeDelta({300, 60});
  auto* text = label->AddComponent<Text>();
  text->text = "Wo";
  text->fontSize = 20;
  const std::vector<OverlayQuad> plain = Drawn();
  ASSERT_EQ(plain.size(), 2u);

  text->outlineColor = {0, 0, 0, 1};
  text->outlineWidth = 1.0f;
  Screen::SetSize(1600, 960);  // two pixels a canvas unit: a rim two pixels wide
  const std::vector<OverlayQuad> large = Drawn();
  text->outlineWidth = 0;
  const std::vector<OverlayQuad> largePlain = Drawn();
  text->outlineWidth = 1.0f;
  ASSERT_EQ(large.size(), 9 * largePlain.size());
  std::set<std::pair<float, float>> shifts;
  for (std::size_t i = 0; i < 8 * largePlain.size(); ++i) {
    EXPECT_EQ(large[i].color, text->outlineColor);
    const OverlayQuad& letter = largePlain[i % largePlain.size()];
    const Vector2 shift = large[i].min - letter.min;
    EXPECT_EQ(large[i].max - letter.max, shift);
    EXPECT_EQ(std::max(std::abs(shift.x), std::abs(shift.y)), 2.0f);
    shifts.insert({shift.x, shift.y});
  }
  EXPECT_EQ(shifts.size(), 8u);
  for (std::size_t i = 0; i < largePlain.size(); ++i) {
    const OverlayQuad& letter = large[8 * largePlain.size() + i];
    EXPECT_EQ(letter.min, largePlain[i].min);
    EXPECT_EQ(letter.color, text->color);
  }

  text->outlineColor.a = 0;  // a transparent rim is none
  EXPECT_EQ(Drawn().size(), largePlain.size());
}

}  // namespace
}  // namespace engine::test
