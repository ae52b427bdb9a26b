#pragma once
// The trash window ("Lixeira", frmLixeira) and the trash's part in the catalog window: the
// removals kept, newest first, with what, when, who and from where, filtered by kind and by
// reference; "Restaurar" and "Excluir definitivamente" (asked first). InstalarLixeira gives the
// catalog window its undo bar, Ctrl+Z, the "Lixeira" action and the purge of old entries after
// the login (on a worker thread; the window never waits for it). User-interface thread only.
#include <QDialog>
#include <QList>
#include <QStringList>

#include "uLixeira.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TBarraDesfazer;
class TdmExterno;
class TdmGlobal;
class TfrmGaleria;

namespace Lixeira {
// Restores the entries (the last first), asking when a parent must come back too; tells the user
// what stopped it. Answers whether everything asked for came back; Restaurados (may be null) gets
// the trash's line of each entry that did. Janela (may be null) reloads what it shows afterwards
// and selects what came back.
bool RestaurarComPergunta(QWidget* Pai, TdmGlobal& Global, TdmExterno* Externo, const QList<int>& Codigos,
                          TfrmGaleria* Janela, QStringList* Restaurados = nullptr);
// The catalog window shows again what is stored (the strip too when a product came back, on the
// tab it showed) and selects Volta, when given, on the page that shows it: the product, the
// variant (of a photo too), the detail, the callout, the box or the marketing item.
void RecarregarJanela(TfrmGaleria* Janela, bool Referencias, const TRestaurado* Volta = nullptr);
// Sets up the undo bar, the action and the purge on the catalog window; answers the bar.
TBarraDesfazer* InstalarLixeira(TfrmGaleria* Janela, TdmGlobal* Global, TdmExterno* Externo);
}  // namespace Lixeira

class TfrmLixeira : public QDialog {
    Q_OBJECT
public:
    TfrmLixeira(TdmGlobal* Global, TdmExterno* Externo, TfrmGaleria* Janela, QWidget* Pai = nullptr);

    // Reads the entries again with the filters.
    void Carregar();
    void btRestaurarClick();
    void btExcluirClick();
    // The entry codes in the grid's order.
    QList<int> Codigos() const;

private:
    int Selecionada() const;
    TdmGlobal* FGlobal;
    TdmExterno* FExterno;
    TfrmGaleria* FJanela;
    QComboBox* cbTipo;
    QLineEdit* edtReferencia;
    QTableWidget* gridLixeira;
    QLabel* lblLixeira;
    QPushButton* btRestaurar;
    QPushButton* btExcluir;
    QPushButton* btFechar;
};
