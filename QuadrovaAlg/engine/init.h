#pragma once

// Registers the object creators of the engine's modules, in their fixed
// order, so every engine class can be made from its type id. Called once at
// program start; later calls change nothing.
void initKESL();
