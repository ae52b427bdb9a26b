#pragma once
// SIGINT and SIGTERM (a desktop logout, a service manager, Ctrl+C) end Galvora the way closing
// its window does: every open window is closed (the catalog window stores the focused edit as it
// closes), the message loop ends and the process exits with status 0.
namespace Encerramento {
// Call once, after the application object exists and before any connection opens.
void Instalar();
}
