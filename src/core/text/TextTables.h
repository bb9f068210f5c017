// Localised texts looked up by key: the main table loaded at start-up and the secondary table of each mode.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CSBNode;

/// Sets up both tables for the language (a number without folders counts as the default language), then
/// loads into the main table every file that the list file names. True when the tables were set up,
/// whatever the loads gave; false, changing nothing, when they are set up already.
bool TextTableInit(int32_t language, const char* listFile);
/// Loads every file named by a "FILE" text of the node's children; true when all of them loaded.
bool TextTableLoadFileList(const CSBNode& list, bool bSecondary);
/// Loads a file of the language's text folder; false when it cannot be read whole.
bool TextTableLoadFile(const char* name, bool bSecondary);
/// Adds the entries of the node's "ENTRADAS" whose keys the table lacks; false without "ENTRADAS".
bool TextTableLoadEntries(const CSBNode& node, bool bSecondary);
/// The text of the key from the main table, else the secondary one (a wide key also by its narrow form);
/// the key itself when neither holds it.
StrHandle GetLocalizedText(StrHandle key);
/// A name made of words, some of them keys (a unit's kind and its number, "BARCO_NAVIO 2"): every word the
/// tables hold is replaced by its text; the name itself when no word is a key.
StrHandle LocalizeNameParts(StrHandle name);
void TextTableClearSecondary();
void TextTableShutdown();
bool TextTableIsReady();
/// The language in force, after replacement of a number without folders.
int32_t TextTableGetLanguage();
