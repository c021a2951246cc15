// Whether a picture of the game shows the title screen: the yellow title across the top
// and the menu's light buttons on their dark panel in the middle. Positions are shares of
// the picture, so any window size of the game's landscape layout passes.

function share(picture, box, test) {
  const { width, height, pixels } = picture;
  const x0 = Math.floor(box.left * width);
  const x1 = Math.ceil(box.right * width);
  const y0 = Math.floor(box.top * height);
  const y1 = Math.ceil(box.bottom * height);
  let hits = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const at = (y * width + x) * 4;
      if (test(pixels[at], pixels[at + 1], pixels[at + 2])) ++hits;
    }
  }
  return hits / Math.max(1, (x1 - x0) * (y1 - y0));
}

const titleYellow = (r, g, b) => r > 200 && g > 170 && b < 150 && r - b > 90;
const buttonLight = (r, g, b) => r > 210 && g > 210 && b > 210;
const panelDark = (r, g, b) => r < 100 && g < 100 && b < 110;

const titleBand = { left: 0.3, right: 0.7, top: 0.07, bottom: 0.22 };
const menuBox = { left: 0.36, right: 0.64, top: 0.53, bottom: 0.79 };

// Answers the list of what is missing (empty: the title screen is there), with the shares
// measured, so a failure says what the picture showed instead.
export function titleScreenShares(picture) {
  return {
    title: share(picture, titleBand, titleYellow),
    light: share(picture, menuBox, buttonLight),
    dark: share(picture, menuBox, panelDark),
  };
}

export function titleScreenProblems(picture) {
  const problems = [];
  const { title, light, dark } = titleScreenShares(picture);
  if (title < 0.05) problems.push(`the title's yellow covers ${(title * 100).toFixed(1)}% of the top band, not 5%`);
  if (light < 0.25) problems.push(`the menu's light buttons cover ${(light * 100).toFixed(1)}% of the middle, not 25%`);
  if (dark < 0.08) problems.push(`the menu's dark panel covers ${(dark * 100).toFixed(1)}% of the middle, not 8%`);
  return problems;
}
