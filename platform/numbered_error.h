#pragma once

namespace kora {

// The program's error codes. Six of them are shown to the user in plain
// words by the geobase file-error handler; the others appear by number.
namespace err {
inline constexpr int Overflow = 6;  // a real does not fit its integer
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;  // a missing table entry
inline constexpr int DivisionByZero = 11;
inline constexpr int FileNotFound = 53;  // missing file, directory or drive
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;     // reading past the end of a file
inline constexpr int BadFileName = 64;      // a name the file system rejects
inline constexpr int WriteProtected = 70;   // no write permission, read-only
inline constexpr int CannotRead = 75;       // a file there that cannot be read
inline constexpr int DeviceIo = 57;         // any other failure of the file system
inline constexpr int Internal = 51;         // an exception that carries no number

// The failures of the file system (52 to 76: the six above, DeviceIo and
// the other codes of that block). They are always reported in plain words by
// the geobase file-error handler, whichever handler is in force.
constexpr bool isFileError(int number) { return number >= 52 && number <= 76; }
}  // namespace err

// A numbered error on its way to the handler in force. It deliberately does
// not derive from std::exception, so that a catch of standard exceptions
// never swallows it. `location` identifies the program step that failed;
// the platform layer raises with location 0 and the caller fills it in.
struct NumberedError {
  int number = 0;
  int location = 0;
};

}  // namespace kora
