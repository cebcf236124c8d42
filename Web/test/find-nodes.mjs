// The game's own view of the screen in a page that plays the browser build: its active nodes
// whose names start with prefix, centres in page pixels ([] until the game runs).
//   import { findNodes } from './find-nodes.mjs'     const cards = await findNodes(page, 'GameCard_');
export const findNodes = (page, prefix) => page.evaluate((p) => {
  if (!window.Module || !Module._tavlo_web_find || !Module.ccall) return [];
  const ptr = Module.ccall('tavlo_web_find', 'number', ['string'], [p]);
  const text = Module.UTF8ToString(ptr);
  Module._free(ptr);
  return JSON.parse(text);
}, prefix);
