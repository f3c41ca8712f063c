/*
 * Both tables are built on first call, so static initialisers elsewhere can already enter rows.
 */
#include "core/Reports.h"

NameTable<StatsSection>& statsSections() {
    static NameTable<StatsSection> table("Stats section");
    return table;
}

NameTable<DigestPart>& digestParts() {
    static NameTable<DigestPart> table("Digest part");
    return table;
}
