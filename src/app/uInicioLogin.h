#pragma once
// Creates and shows the login window, which becomes the application's main window. Answers false
// when no window could be shown (the message has been given).
bool IniciarLogin();
