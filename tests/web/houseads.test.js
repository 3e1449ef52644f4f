// The house advert fetched over real HTTP from another origin on loopback (a small server with
// CORS), the page pointed at it by the deployment settings as a deployer would: the served advert
// shows, and the desktop's limits hold (size, time, http and https only).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('http');
const zlib = require('zlib');
const h = require('./harness');

const DOC = 'KVAD_Tovanix_Android.json';

// A PNG of one colour, of a size the shipped advert (480x270) does not have.
function png(width, height) {
  const crcTable = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => { let c = ~0; for (const b of buf) c = crcTable[(c ^ b) & 255] ^ (c >>> 8); return ~c >>> 0; };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3, 0x5a)]);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(Array(height).fill(row)))), chunk('IEND', Buffer.alloc(0))]);
}

const doc = (img) => JSON.stringify({Settings: {enable: true, img, link: 'https://www.example.com/served', reward_amount: 7}});

// The advert server: another port, so another origin than the site's.
function adServer() {
  const cut = [];  // transfers the client gave up before their end
  const server = http.createServer((req, res) => {
    const path = req.url.split('?')[0];
    res.setHeader('Access-Control-Allow-Origin', '*');
    const send = (type, body) => { res.setHeader('Content-Type', type); res.end(body); };
    if (path === `/ok/${DOC}`) return send('application/json', doc('advert.png'));
    if (path === '/ok/advert.png') return send('image/png', png(96, 40));
    if (path === `/big/${DOC}`) return send('application/json', doc('advert.png') + ' '.repeat(300 * 1024));
    if (path === `/ftp/${DOC}`) return send('application/json', doc('ftp://127.0.0.1:1/advert.png'));
    if (path === `/huge/${DOC}`) return send('application/json', doc('huge.png'));
    if (path === '/huge/huge.png') {
      // 64 MB with no length announced, a little at a time: only the running count can stop it.
      res.setHeader('Content-Type', 'image/png');
      let sent = 0;
      const more = () => {
        while (sent < 64 << 20) {
          sent += 256 << 10;
          if (!res.write(Buffer.alloc(256 << 10))) return res.once('drain', () => setTimeout(more, 5));
        }
        res.end();
      };
      res.on('close', () => { if (!res.writableFinished) cut.push(path); });
      return more();
    }
    if (path === `/slow/${DOC}`) {
      res.setHeader('Content-Type', 'application/json');
      res.write('{"Settings": ');
      const t = setTimeout(() => res.end(doc('advert.png').slice(13)), 8000);
      res.on('close', () => clearTimeout(t));
      return undefined;
    }
    res.statusCode = 404;
    return res.end();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    const url = `http://127.0.0.1:${server.address().port}`;
    resolve({url, cut, stop: () => { server.closeAllConnections(); server.close(); }});
  }));
}

// The page with these deployment settings in place of the shipped ones, as another build's
// assets/config/deployment.json would be.
async function withSettings(page, settings) {
  await page.evaluateOnNewDocument((text) => {
    let module;
    Object.defineProperty(window, 'Module', {configurable: true, get: () => module, set: (m) => {
      if (m && m !== module) {
        // The page may give the runtime no preRun list of its own.
        m.preRun = m.preRun ? [].concat(m.preRun) : [];
        m.preRun.push(() => {
          m.FS.writeFile('/test-deployment.json', text);
          m.ENV.SAFEHANDS_DEPLOYMENT = '/test-deployment.json';
        });
      }
      module = m;
    }});
  }, JSON.stringify(settings));
}

// Width and height of the picture the game kept for the advert (its kvad.png).
function keptPicture(page) {
  return page.evaluate(() => {
    const find = (dir) => {
      for (const name of Module.FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = `${dir}/${name}`;
        if (Module.FS.isDir(Module.FS.stat(path).mode)) {
          const found = find(path);
          if (found) return found;
        } else if (name === 'kvad.png') {
          return path;
        }
      }
      return null;
    };
    const path = find('/data');
    if (!path) return null;
    const b = Module.FS.readFile(path);
    const v = new DataView(b.buffer, b.byteOffset);
    return [v.getUint32(16), v.getUint32(20)];
  });
}

let site, ads;
test.before(async () => { site = await h.serve(); ads = await adServer(); });
test.after(() => { if (site) site.stop(); if (ads) ads.stop(); });

test('the house advert over HTTP from another origin, within the desktop\'s limits', async () => {
  const cases = [
    {name: 'the served advert', documentUrl: () => `${ads.url}/ok/${DOC}`,
      log: /KVAD AD downloaded and is ready to be shown/, picture: [96, 40]},
    {name: 'a document over 256 KiB', documentUrl: () => `${ads.url}/big/${DOC}`,
      log: /KVADPlugin Error: the answer is larger than 262144 bytes/},
    {name: 'a picture over 4 MiB, its length not announced', documentUrl: () => `${ads.url}/huge/${DOC}`,
      log: /KVADPlugin Error: the answer is larger than 4194304 bytes/, cut: true},
    {name: 'a document slower than the timeout', documentUrl: () => `${ads.url}/slow/${DOC}`, timeout: 1,
      log: /KVADPlugin Error: timed out/},
    {name: 'a picture at an ftp address', documentUrl: () => `${ads.url}/ftp/${DOC}`,
      log: /KVADPlugin Error: only http and https addresses are requested: ftp:/},
    {name: 'a document address that is not http: the shipped advert', documentUrl: () => `ftp://127.0.0.1/ads/${DOC}`,
      log: /KVAD AD downloaded and is ready to be shown/, also: /"houseads.documentUrl"/, picture: [480, 270]},
  ];
  const browser = await h.launch(h.freshProfile());
  try {
    for (const c of cases) {
      // A context of its own: fresh storage, and no wait for the last page's hold on the game.
      const context = await browser.createBrowserContext();
      const page = await h.openPage(context, {width: 844, height: 390});
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      await withSettings(page, {houseads: {documentUrl: c.documentUrl(), timeoutSeconds: c.timeout || 30}});
      const cutBefore = ads.cut.length;
      await page.goto(site.url + '?verbose=1', {waitUntil: 'load'});
      const end = Date.now() + 20000;
      while (Date.now() < end && !lines.some((l) => c.log.test(l))) await h.sleep(100);
      const said = lines.filter((l) => /KVAD|houseads/.test(l));
      assert.ok(lines.some((l) => c.log.test(l)), `${c.name}: ${JSON.stringify(said)}`);
      if (c.also) assert.ok(lines.some((l) => c.also.test(l)), `${c.name}: ${JSON.stringify(said)}`);
      if (c.picture) assert.deepEqual(await keptPicture(page), c.picture, `${c.name}: the picture kept`);
      if (c.cut) {
        await h.sleep(500);
        assert.equal(ads.cut.length, cutBefore + 1, `${c.name}: the transfer is stopped, not read to its end`);
      }
      assert.equal((await h.state(page)).state, 2, `${c.name}: the game plays on`);
      assert.deepEqual(page.errors.filter((e) => !/Failed to load resource/.test(e)), [], `${c.name}: console errors`);
      await context.close();
    }
  } finally {
    await browser.close();
  }
});
