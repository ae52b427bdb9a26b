#pragma once
// Bringing a picture to the size it is stored at, as the photo and detail intakes do.
#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

// A picture of another size than Tamanho goes through the image editor (Arquivo: the file it came
// from; Janela: the editor's parent and the message's). False when the user cancels, or when the
// result still has another size (the user is told the size required).
bool AjustarTamanho(QImage& Picture, QSize Tamanho, const QString& Arquivo, QWidget* Janela);
