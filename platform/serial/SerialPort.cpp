/*
 * Drives one termios serial device through the descriptor fd_. Open claims the device with an
 * advisory lock and the exclusive mode. Apply writes raw line settings, then reads them back to
 * catch what the driver quietly dropped. Pending, Drain, Purge and the two Read methods query or
 * flush that descriptor, and do nothing or answer empty while fd_ is negative. The free functions
 * map baud rates to speed constants, turn open errors into text for the user, and map port names
 * to device paths.
 */
#include "platform/serial/SerialPort.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/base/Strings.h"

namespace tarvel {

namespace {

// A rate in bits per second paired with its termios speed constant.
struct BaudEntry {
    uint32_t rate;
    speed_t constant;
};

// BaudConstant searches this table linearly, so a rate with no entry, such as 14400, yields
// nullopt.
constexpr BaudEntry kBauds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// The bits Apply both sets and reads back. If the driver dropped any of them, CMSPAR for example,
// Apply reports the data format as refused.
constexpr tcflag_t kCheckedCflags = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
constexpr tcflag_t kCheckedIflags = IXON | IXOFF | INPCK;

// Apply checks the 5 to 8 range first, so the default only catches other values, which become CS8.
tcflag_t DataBitsFlag(uint8_t bits) {
    switch (bits) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        default: return CS8;
    }
}

tcflag_t ParityFlags(SerialParity parity) {
    switch (parity) {
        case SerialParity::None: return 0;
        case SerialParity::Odd: return PARENB | PARODD;
        case SerialParity::Even: return PARENB;
        // CMSPAR makes parity sticky: with PARODD the bit is always 1 (mark), without it always 0
        // (space).
        case SerialParity::Mark: return PARENB | CMSPAR | PARODD;
        case SerialParity::Space: return PARENB | CMSPAR;
    }
    // Reached only for a value outside the enum, which means no parity.
    return 0;
}

// line is a TIOCM_* bit mask; TIOCMBIS raises those lines and TIOCMBIC lowers them.
void SetModemLine(int fd, int line, bool on) {
    // Lines without a modem (pseudo-terminals, some adapters) refuse; that is fine.
    (void)::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

}  // namespace

std::optional<uint32_t> BaudConstant(uint32_t baudRate) {
    for (const BaudEntry& e : kBauds)
        if (e.rate == baudRate) return e.constant;
    return std::nullopt;
}

SerialPort::OpenResult SerialPort::Open(const std::string& path) {
    // Any earlier descriptor is released first, and openError_ is reset so an old error number
    // does not outlast this attempt.
    Close();
    openError_ = 0;
    // O_NONBLOCK keeps open from waiting for carrier, and O_NOCTTY keeps the device from becoming
    // the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        openError_ = errno;
        return OpenResult::CannotOpen;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        // openError_ stays 0 here, because isatty's errno is not passed on.
        return OpenResult::NotATerminal;
    }
    // TIOCEXCL keeps other openers out (but not root); the lock catches the rest.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        // errno of whichever call failed. flock runs first, so EWOULDBLOCK means another holder,
        // which OpenFailureReason words as "in use".
        openError_ = errno;
        ::close(fd);
        return OpenResult::CannotOpen;
    }
    // fd_ is set only after every check has passed.
    fd_ = fd;
    return OpenResult::Ok;
}

void SerialPort::Close() {
    if (fd_ < 0) return;
    (void)::ioctl(fd_, TIOCNXCL);  // the device may outlive us in another's hands
    ::close(fd_);
    // -1 marks the port closed, so a second Close or the destructor returns at once.
    fd_ = -1;
}

// Starts from the current attributes so fields not touched here keep the driver's values. Rate and
// data bits are validated before anything is written, so a rejected request leaves the line as it
// was.
std::string SerialPort::Apply(const SerialLineSettings& s) {
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return "the line settings cannot be read";
    const auto speed = BaudConstant(s.baudRate);
    if (!speed) return "baud rate " + UIntToStr(s.baudRate) + " is not supported";
    if (s.dataBits < 5 || s.dataBits > 8) return "data bits " + UIntToStr(s.dataBits) + " are not supported";

    ::cfmakeraw(&tio);
    // HUPCL is cleared so closing does not lower the modem lines. CLOCAL, set below, ignores modem
    // status, and CREAD turns the receiver on.
    tio.c_cflag &= ~(kCheckedCflags | HUPCL);
    tio.c_cflag |= CREAD | CLOCAL | DataBitsFlag(s.dataBits) | ParityFlags(s.parity);
    // OneAndHalf has no termios bit and is sent as two stop bits, the same as Two.
    if (s.stopBits != SerialStopBits::One) tio.c_cflag |= CSTOPB;
    // CRTSCTS covers both directions at once, so either setting turns on hardware flow.
    if (s.ctsOutFlow || s.rts == SerialRts::Handshake) tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(kCheckedIflags | IGNPAR | PARMRK | IGNBRK | BRKINT);
    if (s.parityCheck) tio.c_iflag |= INPCK;
    // With INPCK and IGNPAR a byte in error is dropped. Without IGNPAR, and with PARMRK cleared,
    // it reads as 0, which is what replaceOnParityError asks for.
    if (s.parityCheck && !s.replaceOnParityError) tio.c_iflag |= IGNPAR;
    if (s.outXonXoff) tio.c_iflag |= IXON;
    if (s.inXonXoff) tio.c_iflag |= IXOFF;
    tio.c_cc[VSTART] = s.xonChar;
    tio.c_cc[VSTOP] = s.xoffChar;
    // A read completes as soon as one byte is there, with no inter-byte timer.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, *speed);
    ::cfsetospeed(&tio, *speed);
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return "the driver refused the line settings";

    // tcsetattr succeeds when any part was taken: check what the driver holds.
    termios held{};
    if (::tcgetattr(fd_, &held) != 0) return "the line settings cannot be read";
    // Only the output speed is compared, since both directions were given the same constant.
    if (::cfgetospeed(&held) != *speed) return "baud rate " + UIntToStr(s.baudRate) + " is not supported";
    // The held flags are compared with the requested ones, masked to the checked bits only.
    if ((held.c_cflag & kCheckedCflags) != (tio.c_cflag & kCheckedCflags))
        return "the driver refused the data format";
    if ((held.c_iflag & kCheckedIflags) != (tio.c_iflag & kCheckedIflags))
        return "the driver refused the flow control";

    // Handshake DTR has no termios counterpart and leaves the line untouched. RTS Handshake and
    // Toggle likewise leave RTS alone.
    if (s.dtr != SerialDtr::Handshake) SetModemLine(fd_, TIOCM_DTR, s.dtr == SerialDtr::Enable);
    if (s.rts == SerialRts::Enable || s.rts == SerialRts::Disable)
        SetModemLine(fd_, TIOCM_RTS, s.rts == SerialRts::Enable);
    return "";
}

size_t SerialPort::Pending() const {
    int count = 0;
    // A closed port or a failed FIONREAD reads as 0, the same answer as an empty input queue.
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &count) != 0 || count < 0) return 0;
    return static_cast<size_t>(count);
}

void SerialPort::Drain() {
    if (fd_ < 0) return;
    // Retries only on EINTR; any other failure ends the wait without a report.
    while (::tcdrain(fd_) != 0 && errno == EINTR) {
    }
}

void SerialPort::Purge(bool input, bool output) {
    if (fd_ < 0) return;
    // When neither flag is set, nothing is flushed.
    if (input && output) {
        ::tcflush(fd_, TCIOFLUSH);
    } else if (input) {
        ::tcflush(fd_, TCIFLUSH);
    } else if (output) {
        ::tcflush(fd_, TCOFLUSH);
    }
}

std::optional<SerialPort::ModemLines> SerialPort::ReadModemLines() const {
    int lines = 0;
    if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &lines) != 0) return std::nullopt;
    // Only carrier and ring are reported; the other modem bits are ignored.
    return ModemLines{(lines & TIOCM_CAR) != 0, (lines & TIOCM_RNG) != 0};
}

std::optional<SerialPort::ErrorCounts> SerialPort::ReadErrorCounts() const {
    serial_icounter_struct counts{};
    if (fd_ < 0 || ::ioctl(fd_, TIOCGICOUNT, &counts) != 0) return std::nullopt;
    // The kernel's int counters are cast to uint32_t.
    return ErrorCounts{static_cast<uint32_t>(counts.frame), static_cast<uint32_t>(counts.overrun),
                       static_cast<uint32_t>(counts.parity), static_cast<uint32_t>(counts.brk),
                       static_cast<uint32_t>(counts.buf_overrun)};
}

std::string OpenFailureReason(const std::string& path, int error) {
    // The lock of another opener, or the exclusive mode of the device.
    if (error == EWOULDBLOCK || error == EBUSY) return "it is in use by another program";
    std::string reason = std::generic_category().message(error);
    // Only permission errors get the ownership hint, and if stat fails the plain text stays.
    if (error != EACCES && error != EPERM) return reason;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return reason;
    // One scratch buffer serves both lookups. If it is too small the lookup fails and the numeric
    // id remains.
    std::vector<char> buffer(4096);
    // Joining the group helps only when the group may read and write.
    if ((st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
        std::string group = UIntToStr(st.st_gid);
        struct group entry {};
        struct group* found = nullptr;
        if (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            group = found->gr_name;
        return reason + "; the user must be in the group \"" + group +
               "\" that owns the device (then log in again)";
    }
    // The group cannot both read and write, so the advice names the owner instead. Mode 0600 owned
    // by root gives "only its owner "root" may open the device".
    std::string owner = UIntToStr(st.st_uid);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        owner = found->pw_name;
    return reason + "; only its owner \"" + owner + "\" may open the device";
}

// For example, "\\.\COM3" becomes "/dev/ttyS2" and "ttyUSB0" becomes "/dev/ttyUSB0".
std::string ResolvePortName(std::string_view name) {
    // Only the first matching prefix is removed, and only once.
    for (std::string_view prefix : {"//./", "\\\\.\\"}) {
        if (name.substr(0, prefix.size()) == prefix) {
            name.remove_prefix(prefix.size());
            break;
        }
    }
    if (!name.empty() && name[0] == '/') return std::string(name);
    // The size check sends a bare "COM" on to "/dev/COM".
    if (name.size() > 3 && SameText(name.substr(0, 3), "COM")) {
        int32_t n = 0;
        const std::string_view digits = name.substr(3);
        bool allDigits = true;
        for (char c : digits) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
        // At most six digits keeps n within int32. "COM0" or "COM1a" fall through to "/dev/COM0"
        // and "/dev/COM1a".
        if (allDigits && digits.size() <= 6 && TryStrToInt(digits, n) && n >= 1)
            return "/dev/ttyS" + IntToStr(n - 1);
    }
    return "/dev/" + std::string(name);
}

}  // namespace tarvel
