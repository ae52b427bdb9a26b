#pragma once
// The buttons of the search and housekeeping dialogs' bottom bars: icon from the action list on
// the left, caption leading, 32 high.
#include "uKvButton.h"
#include "uResources.h"

inline TKvButton* BotaoDialogo(QWidget* pai, const char* nome, const QString& texto, int icone, int largura)
{
    auto* b = new TKvButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setImage(NomesImagensAcoes().value(icone));
    b->setImageAlign(TKvImageAlign::Left);
    b->setImageSize(24);
    b->setTextAligment(TKvTextAlign::Leading);
    b->setFixedSize(largura, 32);
    // Taking the focus on a click commits the edit that had it before the click runs.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}
