// How every script here starts Debian's chromium: headless, on a profile of the caller's,
// and kept off the network it would reach for on its own (updates, sync, safe browsing).
//
//   INTRO_CHROMIUM  the browser (default /usr/bin/chromium)

export const chromium = process.env.INTRO_CHROMIUM || '/usr/bin/chromium';

const quiet = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--disable-extensions',
];

// puppeteer.launch() options for a profile folder; root has no sandbox to enter.
export function launchOptions(profile) {
  return {
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: [...quiet, ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
  };
}
