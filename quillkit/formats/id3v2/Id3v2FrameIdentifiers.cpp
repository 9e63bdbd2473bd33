/*
 * Translates ID3v2 frame identifiers between the spellings of versions 2.2, 2.3 and 2.4. A
 * constant table is turned once into a list of string rows, and a hash built from that list leads
 * from any spelling to its row number. Lookups normalise the identifier, find the row through the
 * hash and then take the cell of the wanted version. The hash stores positions in the list, so
 * both must keep the same order.
 */
#include "quillkit/formats/id3v2/Id3v2FrameIdentifiers.h"

#include "basalkit/common/Static.h"

#include <QtCore/QHash>

namespace {

// Plain character pointers let the table be a compile-time constant; rows() makes the strings from
// it on first use.
struct FrameIdentifierRow
{
    char const* v22;
    char const* v23;
    char const* v24;
};

// An empty string marks a version without the frame and must not be a null pointer. A new row
// needs at least one set cell to be reachable, and none of its spellings may already stand in an
// earlier row, since the earlier one would win.
constexpr FrameIdentifierRow frameIdentifierRows[] = {
    {"CRA", "AENC", "AENC"},
    {"PIC", "APIC", "APIC"},
    {"", "", "ASPI"},
    {"COM", "COMM", "COMM"},
    {"", "COMR", "COMR"},
    {"CRM", "", ""},
    {"", "ENCR", "ENCR"},
    {"", "", "EQU2"},
    {"EQU", "EQUA", ""},
    {"ETC", "ETCO", "ETCO"},
    {"GEO", "GEOB", "GEOB"},
    {"", "GRID", "GRID"},
    {"GP1", "GRP1", "GRP1"},
    {"IPL", "IPLS", "TIPL"},
    {"LNK", "LINK", "LINK"},
    {"MCI", "MCDI", "MCDI"},
    {"MLL", "MLLT", "MLLT"},
    {"MVI", "MVIN", "MVIN"},
    {"MVN", "MVNM", "MVNM"},
    {"", "OWNE", "OWNE"},
    {"CNT", "PCNT", "PCNT"},
    {"PCS", "PCST", "PCST"},
    {"POP", "POPM", "POPM"},
    {"", "POSS", "POSS"},
    {"", "PRIV", "PRIV"},
    {"BUF", "RBUF", "RBUF"},
    {"", "RVA2", "RVA2"},
    {"RVA", "RVAD", ""},
    {"REV", "RVRB", "RVRB"},
    {"", "", "SEEK"},
    {"", "", "SIGN"},
    {"SLT", "SYLT", "SYLT"},
    {"STC", "SYTC", "SYTC"},
    {"TAL", "TALB", "TALB"},
    {"TBP", "TBPM", "TBPM"},
    {"TCT", "TCAT", "TCAT"},
    {"TCP", "TCMP", "TCMP"},
    {"TCM", "TCOM", "TCOM"},
    {"TCO", "TCON", "TCON"},
    {"TCR", "TCOP", "TCOP"},
    {"TDA", "TDAT", "TDAT"},
    {"", "TDEN", "TDEN"},
    {"TDS", "TDES", "TDES"},
    {"TDY", "TDLY", "TDLY"},
    {"", "TDOR", "TDOR"},
    {"", "TDRC", "TDRC"},
    {"", "TDRL", "TDRL"},
    {"", "TDTG", "TDTG"},
    {"TEN", "TENC", "TENC"},
    {"TXT", "TEXT", "TEXT"},
    {"TFT", "TFLT", "TFLT"},
    {"TID", "TGID", "TGID"},
    {"TIM", "TIME", "TIME"},
    {"TT1", "TIT1", "TIT1"},
    {"TT2", "TIT2", "TIT2"},
    {"TT3", "TIT3", "TIT3"},
    {"TKE", "TKEY", "TKEY"},
    {"TKW", "TKWD", "TKWD"},
    {"TLA", "TLAN", "TLAN"},
    {"TLE", "TLEN", "TLEN"},
    {"", "", "TMCL"},
    {"TMT", "TMED", "TMED"},
    {"TMO", "TMOO", "TMOO"},
    {"TOT", "TOAL", "TOAL"},
    {"TOF", "TOFN", "TOFN"},
    {"TOL", "TOLY", "TOLY"},
    {"TOA", "TOPE", "TOPE"},
    {"TOR", "TORY", "TORY"},
    {"", "TOWN", "TOWN"},
    {"TP1", "TPE1", "TPE1"},
    {"TP2", "TPE2", "TPE2"},
    {"TP3", "TPE3", "TPE3"},
    {"TP4", "TPE4", "TPE4"},
    {"TPA", "TPOS", "TPOS"},
    {"", "TPRO", "TPRO"},
    {"TPB", "TPUB", "TPUB"},
    {"TRK", "TRCK", "TRCK"},
    {"TRD", "TRDA", ""},
    {"", "TRSN", "TRSN"},
    {"", "TRSO", "TRSO"},
    {"TSI", "TSIZ", "TSIZ"},
    {"TS2", "TSO2", "TSO2"},
    {"TSA", "TSOA", "TSOA"},
    {"TSC", "TSOC", "TSOC"},
    {"TSP", "TSOP", "TSOP"},
    {"TST", "TSOT", "TSOT"},
    {"TRC", "TSRC", "TSRC"},
    {"TSS", "TSSE", "TSSE"},
    {"", "TSST", "TSST"},
    {"TXX", "TXXX", "TXXX"},
    {"TYE", "TYER", "TYER"},
    {"UFI", "UFID", "UFID"},
    {"", "USER", "USER"},
    {"ULT", "USLT", "USLT"},
    {"WCM", "WCOM", "WCOM"},
    {"WCP", "WCOP", "WCOP"},
    {"WFE", "WFED", "WFED"},
    {"WAF", "WOAF", "WOAF"},
    {"WAR", "WOAR", "WOAR"},
    {"WAS", "WOAS", "WOAS"},
    {"", "WORS", "WORS"},
    {"", "WPAY", "WPAY"},
    {"WPB", "WPUB", "WPUB"},
    {"WXX", "WXXX", "WXXX"},
};

// Every non-empty cell to its row. Were an identifier in two rows, the first would keep it, as
// a search in table order finds it.
QHash<QString, int> const& rowIndex()
{
    return Static::constant([] {
        QHash<QString, int> index;
        QList<Id3v2FrameIdentifiers::FrameIdentifier> const& rows = Id3v2FrameIdentifiers::rows();
        for (int i = 0; i < rows.size(); ++i) {
            for (QString const* cell : {&rows[i].v22, &rows[i].v23, &rows[i].v24}) {
                // Many rows spell 2.3 and 2.4 alike, so the second cell is usually present already
                // with the same row number. Empty cells are kept out because many rows share them.
                if (!cell->isEmpty() && !index.contains(*cell))
                    index.insert(*cell, i);
            }
        }
        return index;
    });
}

} // namespace

QString Id3v2FrameIdentifiers::FrameIdentifier::identifier(int majorVersion) const
{
    switch (majorVersion) {
    case 2:
        return v22;
    case 3:
        return v23;
    case 4:
        return v24;
    default:
        return QString();
    }
}

QList<Id3v2FrameIdentifiers::FrameIdentifier> const& Id3v2FrameIdentifiers::rows()
{
    return Static::constant([] {
        QList<FrameIdentifier> rows;
        rows.reserve(int(std::size(frameIdentifierRows)));
        for (FrameIdentifierRow const& row : frameIdentifierRows)
            rows.append({QString::fromLatin1(row.v22), QString::fromLatin1(row.v23), QString::fromLatin1(row.v24)});
        return rows;
    });
}

// Trimming and upper-casing affect only the lookup key: "tt2 " becomes "TT2" and finds the same
// row as "TIT2".
int Id3v2FrameIdentifiers::findRow(QString const& identifier)
{
    QString const key = identifier.trimmed().toUpper();
    if (key.isEmpty())
        return -1;
    return rowIndex().value(key, -1);
}

QString Id3v2FrameIdentifiers::readIdentifier(QString const& identifier)
{
    int const row = findRow(identifier);
    // "TT2" gives "TIT2" and "TIPL" gives "IPLS". "TMCL" has a row but no 2.3 cell, so it falls
    // through and comes back as "TMCL".
    if (row >= 0 && !rows().at(row).v23.isEmpty())
        return rows().at(row).v23;
    return identifier.trimmed();
}

// Callers must tell an empty string from no value. "EQUA" for version 4 gives an empty string,
// because its row is known but has no 2.4 cell; an identifier outside the table gives no value. A
// known row with a version other than 2 to 4 also gives an empty string.
std::optional<QString> Id3v2FrameIdentifiers::versionIdentifier(QString const& identifier, int majorVersion)
{
    int const row = findRow(identifier);
    if (row < 0)
        return std::nullopt;
    return rows().at(row).identifier(majorVersion);
}
