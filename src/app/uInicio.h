#pragma once
// The process start of Galvora, in its fixed order, up to the message loop.
int ExecutarGalvora(int argc, char** argv);
