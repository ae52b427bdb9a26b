#pragma once
// TPaginaCobertura: the coverage page: every variant of the catalog with what the catalogue viewer
// shows of it by kind (photo, details, callouts, 360 frames, videos), complete or not by the
// installation's rule, grouped as the strip groups its references with a summary per group. Filters
// (incomplete only, missing a kind, text) and sorting by any column; a double click selects the
// reference and variant in the strip and opens the page where the missing kind is added.
// It follows the other pages: the references selected (and edited) meanwhile, and those the
// selection announces, are read again when the page is shown, never the whole catalog.
// "Exportar" writes the filtered table as CSV or as the photographer's shot list (PDF).
// Files: uPaginaCobertura.cpp (controls, reading, table, navigation, rule) and
// uPaginaCoberturaExportar.cpp (CSV and PDF).
#include <QSet>
#include <QString>
#include <QWidget>

#include "uCobertura.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QModelIndex;
class QTreeView;
class TModeloCobertura;
class TSelecao;
class TdmExterno;
class TdmGlobal;

class TPaginaCobertura : public QWidget {
    Q_OBJECT
public:
    TPaginaCobertura(TSelecao* Selecao, TdmGlobal* Global, TdmExterno* Externo, QWidget* parent = nullptr);

    // Reads what changed since the last reading (everything the first time) and fills the table.
    void Atualizar();
    // The lines the table shows (filters applied), by reference then variant.
    QList<Cobertura::TLinha> LinhasFiltradas() const;
    const Cobertura::TRegra& Regra() const { return FRegra; }
    void setRegra(const Cobertura::TRegra& Regra);  // stores it next to the program and shows it

    void grdCoberturaDblClick(const QModelIndex& Indice);
    void btCoberturaRegraClick();
    void ExportarCsv();
    void ExportarPdf();
    // The shot list of the filtered lines, written to Arquivo (throws with a message on failure).
    void GravarPdf(const QString& Arquivo) const;

    // The model's role telling how a kind's cell is marked: "tem", "falta" (a red cross) or "não
    // exigido" (a kind the rule does not require and the variant has none of: a neutral dash).
    static constexpr int RoleMarca = Qt::UserRole + 13;

    // Columns of the table.
    enum TColuna {
        colReferencia,
        colPadronizacao,
        colCor,
        colFoto,
        colDetalhes,
        colInformativos,
        colGiro360,
        colVideos,
        colOcultos,
        colCompleta,
        NumColunas
    };

protected:
    void showEvent(QShowEvent* e) override;

private:
    void CriarComponentes();
    void Preencher();
    struct TFiltro {
        bool Incompletas = false;
        int Falta = -1;  // a TTipo, or -1: any
        QString Texto;
    };
    TFiltro Filtro() const;
    bool Passa(const Cobertura::TLinha& l, const TFiltro& f) const;
    QString DescricaoFiltros() const;

    TSelecao* FSelecao;
    TdmGlobal* FGlobal;
    TdmExterno* FExterno;
    Cobertura::TCobertura FCobertura;
    Cobertura::TRegra FRegra;
    QSet<QString> FPendentes;  // references to read again before the table is shown
    bool FTudo = true;         // read everything again

    QLabel *lblCoberturaTitulo = nullptr, *lblCoberturaResumo = nullptr;
    QCheckBox* chkCoberturaIncompletas = nullptr;
    QComboBox* cbCoberturaFalta = nullptr;
    QLineEdit* edtCoberturaTexto = nullptr;
    QPushButton *btCoberturaAtualizar = nullptr, *btCoberturaRegra = nullptr, *btCoberturaExportar = nullptr;
    QTreeView* grdCobertura = nullptr;
    TModeloCobertura* FModelo = nullptr;
};
