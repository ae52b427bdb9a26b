/*
 * Reports how complete an installation's catalogue is: one line per group and a total on stdout
 * and, when a file is named, the variants as CSV. The arguments and the folder are checked before
 * the data modules are built, so a bad call opens no database. One list of lines, computed from
 * both databases, feeds the groups and the CSV. The filter for incomplete variants runs after the
 * groups are counted, so the printed figures cover the whole catalogue either way.
 */
#include "uCmdCoverage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "uCobertura.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uImportarPasta.h"
#include "uSaida.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QString Resumo(int variantes, int completas)
{
    // The product is taken in 64 bits because an int would overflow above 21,474,836 complete
    // variants. The division rounds down, so 199 of 200 gives 99 and 100 appears only when none is
    // incomplete. No variants gives 0 instead of a division by zero.
    const int pct = variantes ? int(qint64(completas) * 100 / variantes) : 0;
    return u"%1 %2, %3 %4 (%5%)"_s.arg(variantes)
        .arg(variantes == 1 ? u"padronização"_s : u"padronizações"_s)
        .arg(completas)
        .arg(completas == 1 ? u"completa"_s : u"completas"_s)
        .arg(pct);
}

// Types with a minimum of zero are left out, so the heading names only what the rule demands; a
// rule with no positive minimum reads "nada exigido".
QString TextoRegra(const Cobertura::TRegra& r)
{
    QStringList partes;
    for (int i = 0; i < Cobertura::NumTipos; ++i)
        if (r.Minimo[i] > 0)
            partes << u"%1 %2"_s.arg(Cobertura::NomeTipo(Cobertura::TTipo(i)).toLower()).arg(r.Minimo[i]);
    return partes.isEmpty() ? u"nada exigido"_s : partes.join(u", "_s);
}

const char* NomeAgrupamento(Cobertura::TAgrupar a)
{
    switch (a) {
    case Cobertura::TAgrupar::Linha:
        return "Linha";
    case Cobertura::TAgrupar::Colecao:
        return "Coleção";
    case Cobertura::TAgrupar::Grupo:
        return "Grupo";
    case Cobertura::TAgrupar::Marca:
        return "Marca";
    }
    return "";
}
}  // namespace

int coverage(const QStringList& Args)
{
    QStringList posicionais;
    QString csv;
    bool soFaltando = false;
    for (qsizetype i = 0; i < Args.size(); ++i) {
        const QString& a = Args[i];
        if (a == u"--missing"_s)
            soFaltando = true;
        else if (a == u"--csv"_s) {
            if (i + 1 >= Args.size()) {
                Escrever(stderr, u"--csv pede o nome do arquivo."_s);
                return 1;
            }
            // Advancing i consumes the file name, so the loop does not read it again as the
            // folder.
            csv = Args[++i];
        } else if (a.startsWith(u"--"_s)) {
            Escrever(stderr, u"Opção desconhecida: %1"_s.arg(ImportarPasta::Visivel(a)));
            return 1;
        } else
            posicionais << a;
    }
    if (posicionais.size() != 1) {
        Escrever(stderr, u"Uso: galvora-admin coverage DIR [--csv ARQUIVO] [--missing]"_s);
        return 1;
    }
    const QString dir = QDir(posicionais[0]).absolutePath();
    if (!QFile::exists(QDir(dir).filePath(u"Parametros.ini"_s))) {
        Escrever(stderr, u"Parametros.ini não encontrado em %1"_s.arg(
                             ImportarPasta::Visivel(QDir::toNativeSeparators(dir))));
        return 1;
    }
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    Cobertura::TCobertura cobertura;
    Cobertura::TAgrupar agrupar = Cobertura::TAgrupar::Linha;
    try {
        global.sqlConn->Open();
        externo.sqlConn->Open();
        // Both connections must be open by now: the grouping parameter is asked of externo, and
        // Calcular reads from the two of them.
        agrupar = Cobertura::AgruparPorLetra(externo.Param(u"PEDVENDA"_s, u"ABA_PADRAO"_s, u"C"_s));
        cobertura.Calcular(*global.sqlConn, *externo.sqlConn);
    } catch (const std::exception& e) {
        EscreverErro(u"Não foi possível ler a cobertura do catálogo:"_s, e);
        return 1;
    }
    const Cobertura::TRegra regra = Cobertura::LerRegra(dir);
    // This is a copy of its own, so removing the complete variants further down leaves cobertura
    // as it was.
    QList<Cobertura::TLinha> linhas = cobertura.Linhas();
    Escrever(stdout, u"Cobertura do catálogo (completa: %1), por %2"_s.arg(
                         TextoRegra(regra), QString::fromUtf8(NomeAgrupamento(agrupar)).toLower()));
    int total = 0, completas = 0;
    for (const Cobertura::TGrupo& g :
         Cobertura::Agrupar(linhas, cobertura.Classificacoes(), agrupar, regra)) {
        Escrever(stdout, u"  %1: %2"_s.arg(ImportarPasta::Visivel(g.Descricao),
                                           Resumo(g.Linhas.size(), g.Completas)));
        total += int(g.Linhas.size());
        completas += g.Completas;
    }
    Escrever(stdout, u"Total: %1"_s.arg(Resumo(total, completas)));
    if (!csv.isEmpty()) {
        if (soFaltando)
            linhas.removeIf([&regra](const Cobertura::TLinha& l) { return l.Completo(regra); });
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves an earlier CSV as it was.
        QSaveFile f(csv);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(Cobertura::Csv(linhas, regra, cobertura.Classificacoes())) < 0 || !f.commit()) {
            Escrever(stderr, u"Não foi possível gravar %1: %2"_s.arg(
                                 ImportarPasta::Visivel(QDir::toNativeSeparators(csv)), f.errorString()));
            return 1;
        }
        Escrever(stdout, u"CSV gravado em %1 (%2 padronizações%3)."_s
                             .arg(ImportarPasta::Visivel(QDir::toNativeSeparators(csv)))
                             .arg(linhas.size())
                             .arg(soFaltando ? u" incompletas"_s : QString()));
    }
    return 0;
}
