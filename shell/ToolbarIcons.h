#pragma once
// The toolbar's pictures, drawn as vector shapes so they stay crisp at any
// scale, and the main window's background picture.

#include <QIcon>
#include <QString>

class QPainter;
class QRect;

// An icon for a toolbar key ("home", "exit", "remote", ...).
QIcon ToolbarIcon(const QString& key);
// Paints the main window's background into rect.
void PaintBackdrop(QPainter& p, const QRect& rect);
// Paints the maker's logo (About box) into rect.
void PaintLogo(QPainter& p, const QRect& rect);
