// How every script here starts a browser: Debian's chromium or firefox-esr, headless, on a
// profile of the caller's, and kept off the network it would reach for on its own
// (updates, sync, safe browsing, telemetry). Puppeteer drives chromium over its DevTools
// protocol and firefox over WebDriver BiDi; it downloads neither.
//
//   INTRO_CHROMIUM  chromium (default /usr/bin/chromium)
//   INTRO_FIREFOX   firefox (default /usr/bin/firefox-esr)

export const chromium = process.env.INTRO_CHROMIUM || '/usr/bin/chromium';
export const firefox = process.env.INTRO_FIREFOX || '/usr/bin/firefox-esr';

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

// Puppeteer sets the preferences that keep firefox from updating and reporting; these keep
// it from the rest of the network it would ask.
const quietFirefox = {
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.prefetch-next': false,
  'extensions.getAddons.cache.enabled': false,
  'browser.region.network.url': '',
  'browser.topsites.contile.enabled': false,
  'media.gmp-manager.url': '',
};

// puppeteer.launch() options for a profile folder: `which` is 'chromium' or 'firefox'.
// Root has no sandbox to enter in chromium.
export function launchOptions(profile, which = 'chromium') {
  if (which === 'firefox') {
    return { browser: 'firefox', executablePath: firefox, headless: true, userDataDir: profile, extraPrefsFirefox: quietFirefox };
  }
  return {
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: [...quiet, ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
  };
}
