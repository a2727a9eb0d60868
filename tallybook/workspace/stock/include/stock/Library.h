#pragma once
// Small routines shared by every window and module.

#include <QString>

namespace tb {

// The text without leading and trailing blanks (spaces only: CR, LF and TAB
// stay, unlike QString::trimmed).
QString trimBlanks(const QString& text);

// The index-th field (from 0) of a "~"-separated record; "" beyond the last
// field. The last field needs no closing "~".
QString Get_Field(const QString& record, int index);

// The text trimmed of blanks, then cut before its first carriage return
// (what remains is not trimmed again).
QString Strip_At_CR(const QString& text);

// The program folder, ending in "/" (see forms::programFolder).
QString Get_App_Path();
// Get_App_Path() + "Barcodes", no trailing "/".
QString Get_Barcodes_Folder();
// The part after the last "/"; "" when there is none or the path ends in "/".
QString Get_File_Name_From_Path(const QString& path);

// Creates the program folder when missing and copies the shipped files that
// it lacks; each failure goes to Log_Error ("Get_App_Path").
void Prepare_Program_Folder();

}  // namespace tb
