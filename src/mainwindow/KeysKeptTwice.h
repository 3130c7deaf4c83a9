#pragma once
// Settings the block kept at the close holds beside another section's key: once the load has
// applied the block, a stored value of the key that gave way other than the value in force is
// told, naming the key that won, and replaced by it.

class QString;
struct BandSettings;
namespace frmMainDSP {
struct ReceivePath;
}

// `atClose` is the block's section. The block wins over the main window's noise switches and
// strength and over the LMS filters' own sections; the noise blanker's own section wins over the
// block's copies of it, which the apply leaves alone.
void TellKeysKeptTwice(const QString& atClose, const frmMainDSP::ReceivePath& rx);

// Once the tuning saved beside the block (the model's frequency and side, the window's mode) has
// won over the block's copies of it: a stored copy other than `inForce`, the block as the close
// will write it, is told naming the key that won.
void TellTuningKeptTwice(const QString& atClose, const BandSettings& inForce);
