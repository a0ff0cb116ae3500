#pragma once

#include <QProcess>

// Ends a helper process the tests started: asked to end, then killed if it has not within 5 s.
void endProcess(QProcess &process);
