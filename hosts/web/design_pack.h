#pragma once

namespace plontrik {

// Takes the design pictures the page has handed over since the game started (the panels of a
// language the player switched to), beside those it has. Nothing when the page handed none.
void TakeDesignPack();

}  // namespace plontrik
