/*
 * Turns a request to close the window into a request to stop while work runs: FCancelar is set and
 * the window stays, and QDialog::reject is reached only once FEmAndamento is false.
 */
#include "uDialogoAndamento.h"

#include "uKvButton.h"

#include <QBoxLayout>

using namespace Qt::Literals::StringLiterals;

void TDialogoAndamento::Cancelar()
{
    if (FEmAndamento)
        FCancelar = true;
    else
        reject();
}

// QDialog also calls this for Escape and the title bar's close button.
void TDialogoAndamento::reject()
{
    if (FEmAndamento) {
        FCancelar = true;
        return;
    }
    QDialog::reject();
}

TKvButton* TDialogoAndamento::BotaoRodape(QBoxLayout* Rodape, const QString& Nome, const QString& Texto,
                                          const QString& Icone)
{
    auto* b = new TKvButton(this);
    b->setObjectName(Nome);
    b->setImageAlign(TKvImageAlign::Left);
    b->setImageSize(20);
    b->setImage(Icone);
    b->setText(u" "_s + Texto);
    b->setFixedSize(130, 36);
    Rodape->addWidget(b, 0, Qt::AlignBottom);
    return b;
}
