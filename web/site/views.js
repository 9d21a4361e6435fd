// The page's panels redraw only what changed: a panel is drawn from a key naming everything it
// shows, and asked again with the key it was last drawn with it is left as it is, so that a list
// keeps its focus and its scroll and a text its selection while the rest of the page changes.
export class Panels {
  constructor() {
    this.drawn = new Map(); // panel name → the key it was last drawn with
  }

  // Draws the panel with draw() unless it was last drawn with the same key (any value JSON can
  // write); whether it drew.
  draw(panel, key, draw) {
    const text = JSON.stringify(key);
    if (this.drawn.get(panel) === text) return false;
    this.drawn.set(panel, text);
    draw();
    return true;
  }
}
