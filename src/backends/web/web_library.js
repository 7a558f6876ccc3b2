// The page's half of the browser backend: draws the frame's commands on the canvas,
// turns touch, mouse and key events into calls into the game, plays the mixer through
// Web Audio and copies saved preferences to IndexedDB. Linked with --js-library.

mergeInto(LibraryManager.library, {
  $FHWEB: {
    canvas: null,
    ctx: null,
    audio: null,
    syncing: false,
    syncAgain: false,
    firstFrame: false,
    stale: true,   // the canvas's pixels are not the last frame's: draw the next one whole
    probe: null,   // a small canvas whose context measures labels
    // Canvas pixels to a CSS pixel: two at most (a third costs more than twice the drawing and
    // nobody sees it), and fewer on a phone too slow to draw that many at the game's pace:
    // when many frames come late (keepPace) it steps down, for the rest of the visit. The
    // game keeps its pace and its sizes, and is drawn a little softer.
    sharpness: [2, 1.5, 1.25, 1],
    sharpStep: 0,
    period: 1000 / 30,  // the game's frame period in ms, as it last asked
    drawnAt: null,      // when the last frame was drawn
    gaps: [],           // the time between the last frames drawn, ms
    busy: false,        // the game did other work after the last frame (made sounds)
    keepPace: function (now) {
      var gaps = FHWEB.gaps, last = FHWEB.drawnAt, busy = FHWEB.busy;
      FHWEB.drawnAt = now;
      FHWEB.busy = false;
      if (last === null || busy) return;
      gaps.push(Math.min(now - last, 2 * FHWEB.period));
      // Judged over a second and a half of frames: a phone is too slow when more than a
      // quarter of them missed their display refresh. A few stalls (a scene being built,
      // pictures drawn for the first time, the page hidden) are not a slow phone.
      if (gaps.length < 45) return;
      var mean = 0, late = 0, judged = gaps.length;
      for (var i = 0; i < judged; ++i) {
        mean += gaps[i] / judged;
        if (gaps[i] > 1.25 * FHWEB.period) ++late;
      }
      gaps.shift();
      if (late * 4 <= judged) return;
      // The drawing costs about as much as its pixels: the step that fits the time there is,
      // or at least the next one.
      var drawn = Math.min(FHWEB.sharpness[FHWEB.sharpStep], window.devicePixelRatio || 1);
      var fits = drawn * Math.sqrt(FHWEB.period / mean), steps = FHWEB.sharpness.length, step = FHWEB.sharpStep;
      while (step < steps && FHWEB.sharpness[step] >= drawn) ++step;
      while (step + 1 < steps && FHWEB.sharpness[step] > fits) ++step;
      if (step >= steps) return;
      FHWEB.sharpStep = step;
      gaps.length = 0;
      console.log('farmhurdles: frames come late; the canvas now has ' + FHWEB.sharpness[step] +
                  ' pixels to a CSS pixel');
    },
    // Caches; made in fh_web_start (the library's objects are copied into the page as text).
    emoji: null,
    lines: null,
    // Emoji first where the phone has Noto Color Emoji, then the system's own colour emoji.
    emojiFonts: '"Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji", sans-serif',
    textFonts: '"Noto Sans", "Noto Color Emoji", "Roboto", "Helvetica Neue", Arial, sans-serif',

    css: function (c) {
      return 'rgba(' + (c & 255) + ',' + ((c >>> 8) & 255) + ',' + ((c >>> 16) & 255) + ',' +
        ((c >>> 24) & 255) / 255 + ')';
    },

    // A glyph drawn once per picture and size bucket, then copied; tints are their own entries.
    glyph: function (text, heightPx, tint) {
      var bucket = heightPx <= 64 ? Math.ceil(heightPx / 4) * 4 : Math.min(1024, Math.ceil(heightPx / 16) * 16);
      var rgb = tint & 0xffffff;
      var key = text + '|' + bucket + '|' + rgb;
      var hit = FHWEB.emoji.get(key);
      if (hit) return hit;
      if (FHWEB.emoji.size > 600) FHWEB.emoji.clear();
      var base = FHWEB.emoji.get(text + '|' + bucket + '|' + 0xffffff);
      if (!base) {
        var probe = document.createElement('canvas').getContext('2d');
        probe.font = bucket + 'px ' + FHWEB.emojiFonts;
        var m = probe.measureText(text);
        var left = Math.ceil(m.actualBoundingBoxLeft || 0), right = Math.ceil(m.actualBoundingBoxRight || m.width);
        var up = Math.ceil(m.actualBoundingBoxAscent || bucket * 0.9);
        var down = Math.ceil(m.actualBoundingBoxDescent || bucket * 0.2);
        var w = Math.max(1, left + right), h = Math.max(1, up + down);
        var c = document.createElement('canvas');
        c.width = w;
        c.height = h;
        var g = c.getContext('2d');
        g.font = probe.font;
        g.textBaseline = 'alphabetic';
        g.fillStyle = '#fff';
        g.fillText(text, left, up);
        base = {image: c, aspect: w / h};
        FHWEB.emoji.set(text + '|' + bucket + '|' + 0xffffff, base);
        if (rgb === 0xffffff) return base;
      }
      // Tinted: the picture multiplied by the colour, inside the picture's own shape.
      var t = document.createElement('canvas');
      t.width = base.image.width;
      t.height = base.image.height;
      var tg = t.getContext('2d');
      tg.drawImage(base.image, 0, 0);
      tg.globalCompositeOperation = 'multiply';
      tg.fillStyle = FHWEB.css(rgb | 0xff000000);
      tg.fillRect(0, 0, t.width, t.height);
      tg.globalCompositeOperation = 'destination-in';
      tg.drawImage(base.image, 0, 0);
      var tinted = {image: t, aspect: base.aspect};
      FHWEB.emoji.set(key, tinted);
      return tinted;
    },

    // Lines of a label: its own line breaks, then words wrapped to the box when asked.
    wrapLines: function (ctx, text, sizePx, widthPx) {
      var key = text + '|' + sizePx + '|' + widthPx;
      var hit = FHWEB.lines.get(key);
      if (hit) return hit;
      if (FHWEB.lines.size > 400) FHWEB.lines.clear();
      var out = [];
      text.split('\n').forEach(function (para) {
        if (widthPx <= 0) { out.push(para); return; }
        var line = '';
        para.split(' ').forEach(function (word) {
          var next = line ? line + ' ' + word : word;
          if (line && ctx.measureText(next).width > widthPx) { out.push(line); line = word; } else line = next;
        });
        out.push(line);
      });
      FHWEB.lines.set(key, out);
      return out;
    },

    // snapX/snapY: the shape's centre on the canvas when it is neither turned nor mirrored,
    // else undefined. A square-cornered rectangle is then laid on whole pixels, so that two
    // strips of ground that touch leave no faint seam of half-covered pixels between them.
    path: function (ctx, kind, w, h, radius, pts, count, psx, psy, s, snapX, snapY) {
      ctx.beginPath();
      if (kind === 3) {  // ellipse
        ctx.ellipse(0, 0, w / 2, h / 2, 0, 0, 2 * Math.PI);
      } else if (kind === 5) {  // polygon, local units with y up
        if (!pts || count < 3) return false;
        var base = pts >> 2;
        for (var i = 0; i < count; ++i) {
          var x = HEAPF32[base + 2 * i] * psx * s, y = -HEAPF32[base + 2 * i + 1] * psy * s;
          if (i === 0) ctx.moveTo(x, y); else ctx.lineTo(x, y);
        }
        ctx.closePath();
      } else {  // rectangle or gradient, corners rounded
        var r = Math.max(0, Math.min(radius, w / 2, h / 2));
        var x0 = -w / 2, y0 = -h / 2;
        if (r < 0.5) {
          if (snapX !== undefined && w >= 2 && h >= 2) {
            var left = Math.round(snapX + x0) - snapX, top = Math.round(snapY + y0) - snapY;
            ctx.rect(left, top, Math.round(snapX + x0 + w) - snapX - left, Math.round(snapY + y0 + h) - snapY - top);
          } else {
            ctx.rect(x0, y0, w, h);
          }
          return true;
        }
        ctx.moveTo(x0 + r, y0);
        ctx.arcTo(x0 + w, y0, x0 + w, y0 + h, r);
        ctx.arcTo(x0 + w, y0 + h, x0, y0 + h, r);
        ctx.arcTo(x0, y0 + h, x0, y0, r);
        ctx.arcTo(x0, y0, x0 + w, y0, r);
        ctx.closePath();
      }
      return true;
    },

    // Draws the frame at header word `hw` in `boxCount` boxes (their words follow the
    // commands' footprints), or whole when that is -1. Each box is cleared, then gets, in
    // order and clipped to it, every command whose footprint meets it; the screen interface
    // is clipped to the box only, not to the design space.
    paint: function (hw, commands, count, boxCount) {
      var ctx = FHWEB.ctx;
      var vx = HEAPF32[hw + 1], vy = HEAPF32[hw + 2], vw = HEAPF32[hw + 3], vh = HEAPF32[hw + 4];
      var clear = FHWEB.css(HEAPU32[hw] | 0xff000000);
      var firstOverlay = HEAP32[hw + 5], prints = HEAP32[hw + 6] >> 2;
      var whole = boxCount < 0, W = FHWEB.canvas.width, H = FHWEB.canvas.height;
      for (var b = 0; b < (whole ? 1 : boxCount); ++b) {
        var bx0 = 0, by0 = 0, bx1 = W, by1 = H;
        if (!whole) {
          var q = prints + 4 * count + 4 * b;
          bx0 = HEAP32[q]; by0 = HEAP32[q + 1]; bx1 = HEAP32[q + 2]; by1 = HEAP32[q + 3];
        }
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalAlpha = 1;
        ctx.save();
        if (!whole) {
          ctx.beginPath();
          ctx.rect(bx0, by0, bx1 - bx0, by1 - by0);
          ctx.clip();
        }
        ctx.fillStyle = 'rgb(8,9,12)';
        ctx.fillRect(bx0, by0, bx1 - bx0, by1 - by0);
        ctx.fillStyle = clear;
        ctx.fillRect(vx, vy, vw, vh);
        // Whatever lies outside the design space stays under the bars.
        ctx.save();
        ctx.beginPath();
        ctx.rect(vx, vy, vw, vh);
        ctx.clip();
        for (var i = 0; i < count; ++i) {
          if (i === firstOverlay) { ctx.restore(); ctx.save(); }
          // Only what meets the box: a walk's scenery lies mostly off the canvas.
          var p = prints + 4 * i;
          if (!(HEAP32[p] < bx1 && bx0 < HEAP32[p + 2] && HEAP32[p + 1] < by1 && by0 < HEAP32[p + 3])) continue;
          FHWEB.drawCommand(ctx, (commands >> 2) + i * 21);
        }
        ctx.restore();
        ctx.restore();
      }
    },

    // One command, at word `w` of the module's memory.
    drawCommand: function (ctx, w) {
      var css = FHWEB.css;
      var kind = HEAP32[w], s = HEAPF32[w + 3];
      var width = HEAPF32[w + 6] * s, height = HEAPF32[w + 7] * s;
      var color = HEAPU32[w + 8], color2 = HEAPU32[w + 9];
      var cx = HEAPF32[w + 1], cy = HEAPF32[w + 2];
      ctx.setTransform(1, 0, 0, 1, cx, cy);
      var rot = HEAPF32[w + 4], flip = HEAP32[w + 5];
      if (rot) ctx.rotate(-rot * Math.PI / 180);
      if (flip) ctx.scale(-1, 1);
      if (kind === 0) {  // emoji picture, fitted to the rectangle's height
        var tlen = HEAP32[w + 16];
        if (!tlen || height < 0.5 || (color >>> 24) === 0) return;
        var g = FHWEB.glyph(UTF8ToString(HEAP32[w + 15], tlen), height, color);
        ctx.globalAlpha = (color >>> 24) / 255;
        ctx.drawImage(g.image, -height * g.aspect / 2, -height / 2, height * g.aspect, height);
        ctx.globalAlpha = 1;
      } else if (kind === 1) {  // text label, centred vertically, aligned in its box
        var size = HEAPF32[w + 12] * s, len = HEAP32[w + 16];
        if (!len || size < 1 || (color >>> 24) === 0) return;
        var text = UTF8ToString(HEAP32[w + 15], len);
        ctx.font = size.toFixed(1) + 'px ' + FHWEB.textFonts;
        ctx.fillStyle = css(color);
        ctx.textBaseline = 'middle';
        var align = HEAP32[w + 13];
        ctx.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
        var x = align === 0 ? -width / 2 : align === 2 ? width / 2 : 0;
        var lines = FHWEB.wrapLines(ctx, text, size, HEAP32[w + 14] ? width : 0);
        var step = size * 1.25, y = -(lines.length - 1) * step / 2;
        for (var k = 0; k < lines.length; ++k) ctx.fillText(lines[k], x, y + k * step);
      } else {  // rectangle, ellipse, gradient, polygon
        if (!FHWEB.path(ctx, kind, width, height, HEAPF32[w + 11] * s, HEAP32[w + 17], HEAP32[w + 18],
                        HEAPF32[w + 19], HEAPF32[w + 20], s,
                        rot || flip ? undefined : cx, rot || flip ? undefined : cy)) return;
        if (kind === 4) {
          var grad = ctx.createLinearGradient(0, -height / 2, 0, height / 2);
          grad.addColorStop(0, css(color));
          grad.addColorStop(1, css(color2));
          ctx.fillStyle = grad;
          ctx.fill();
        } else if ((color >>> 24) !== 0) {
          ctx.fillStyle = css(color);
          ctx.fill();
        }
        var outline = HEAPF32[w + 10] * s;
        if ((kind === 2 || kind === 3) && HEAPF32[w + 10] > 0 && (color2 >>> 24) !== 0) {
          // The outline lies inside the shape's edge, as on the desktop.
          ctx.save();
          ctx.clip();
          ctx.lineWidth = 2 * Math.max(outline, 0.75);
          ctx.strokeStyle = css(color2);
          ctx.stroke();
          ctx.restore();
        }
      }
    },

    // Saves across tabs: a copy to IndexedDB is made under a lock that every tab of the
    // game shares, so one tab writes at a time. A tab that finds the stored files changed
    // since its own last copy (their times, read from IndexedDB itself) first takes the
    // other tab's files and lays its own unsaved changes over them, so nobody's progress
    // is written over with a stale copy. A finished copy is announced to the other tabs,
    // which take it in at once, and bumps a serial number in localStorage (seen by the
    // page's test). The serial alone cannot tell: another tab's localStorage may show its
    // last number only a moment after that tab has let go of the lock.
    stored: null,  // the stored files' times when this tab last copied them either way
    storedTimes: function (set) {
      return Object.keys(set.entries).sort().map(function (path) {
        return path + '@' + set.entries[path]['timestamp'].getTime();
      }).join('|');
    },
    dataMount: function () { return FS.lookupPath('/data').node.mount; },
    channel: null,
    told: false,
    writeSerial: function () {
      var next = Date.now().toString(36) + Math.random().toString(36).slice(2, 8);
      try { localStorage.setItem('farmhurdles-save-serial', next); } catch (e) {}
      return next;
    },
    // Runs `work` once, holding the lock until it calls its release. A request can fail
    // before its turn comes (Chromium refuses to run it while the page is opening a
    // window, for one); it is asked for again, and at the last the work runs unlocked
    // rather than never: a tab whose copy never ran would never save again.
    locked: function (work) {
      if (!navigator.locks || !navigator.locks.request) { work(function () {}); return; }
      var ran = false, tries = 0;
      (function ask() {
        navigator.locks.request('farmhurdles-saves', function () {
          ran = true;
          return new Promise(function (release) { work(release); });
        }).catch(function (e) {
          if (ran) return;
          console.warn('farmhurdles: the saves lock was refused (' + e + '), asking again');
          if (++tries < 3) setTimeout(ask, 100); else work(function () {});
        });
      })();
    },
    // Under the lock: takes the other tabs' latest copy when there is a newer one.
    catchUp: function (then) {
      IDBFS.getRemoteSet(FHWEB.dataMount(), function (err, remote) {
        if (err) { then(err); return; }
        var times = FHWEB.storedTimes(remote);
        if (times === FHWEB.stored) { then(null); return; }
        FS.syncfs(true, function (err) {
          if (!err) {
            FHWEB.stored = times;
            _fh_web_prefs_reload();
          }
          then(err);
        });
      });
    },
    // After a copy either way the stored files are this tab's: their times as it has them.
    noteStored: function () {
      IDBFS.getLocalSet(FHWEB.dataMount(), function (err, local) {
        if (!err) FHWEB.stored = FHWEB.storedTimes(local);
      });
    },
    // Said once, in the page's banner: progress stays in memory only.
    storageLost: function (failedWrite) {
      if (FHWEB.told) return;
      FHWEB.told = true;
      if (Module['storageLost']) Module['storageLost'](failedWrite);
    },
    syncStorage: function () {
      if (Module['storage'] !== 'kept') return;
      // One copy at a time; a write during a copy asks for one more after it.
      if (FHWEB.syncing) { FHWEB.syncAgain = true; return; }
      FHWEB.syncing = true;
      FHWEB.locked(function (release) {
        FHWEB.catchUp(function () {
          var mark = _fh_web_prefs_mark();
          FS.syncfs(false, function (err) {
            if (err) {
              console.warn('farmhurdles: could not save to browser storage: ' + err);
              FHWEB.storageLost(true);
            } else {
              FHWEB.noteStored();
              var serial = FHWEB.writeSerial();
              _fh_web_prefs_synced(mark);
              if (FHWEB.channel) FHWEB.channel.postMessage({saved: serial});
            }
            release();
            FHWEB.syncing = false;
            if (FHWEB.syncAgain) { FHWEB.syncAgain = false; FHWEB.syncStorage(); }
          });
        });
      });
    },
    listenToTabs: function () {
      if (Module['storage'] === 'kept') FHWEB.noteStored();  // as read at load
      if (typeof BroadcastChannel === 'undefined') return;
      FHWEB.channel = new BroadcastChannel('farmhurdles');
      FHWEB.channel.onmessage = function (e) {
        var m = e.data || {};
        if (m.saved && Module['storage'] === 'kept') {
          FHWEB.locked(function (release) { FHWEB.catchUp(function () { release(); }); });
        }
        // Another tab's sound has started: this one goes quiet, so two farms never play
        // over each other. It sounds again when the player comes back to it.
        if (m.sounding && FHWEB.audio && FHWEB.audio.state === 'running') {
          FHWEB.audio.suspend().catch(function () {});
        }
      };
    },

    // Sound plays on the audio thread from a queue the game fills ahead, in chunks it
    // mixes each frame (fh_web_audio_wanted / fh_web_audio_queue): a slow frame never
    // reaches the speaker as silence. An audio worklet holds the queue where there is one;
    // elsewhere a script processor on the page does the same.
    aheadFrames: 6000,  // 125 ms at 48 kHz, more after an underrun
    sent: 0,            // frames handed to the player so far
    played: 0,          // frames it reports played (of the game's 48 kHz)
    player: null,       // the worklet's port, or the fallback's queue
    workletCode: function () {
      // One class for both players: a queue of interleaved 48 kHz chunks, read out at the
      // device's rate with linear steps, silence (counted) when it runs dry.
      return 'function FHQueue(rate) {' +
        ' this.chunks = []; this.at = 0; this.pos = 0; this.step = 48000 / rate; this.l = 0; this.r = 0;' +
        ' this.nl = 0; this.nr = 0; this.played = 0; this.underruns = 0; this.missed = 0; this.primed = false; this.blocks = 0; }' +
        'FHQueue.prototype.push = function (c) { this.chunks.push(c); this.primed = true; };' +
        'FHQueue.prototype.next = function () {' +
        ' while (this.chunks.length && this.at >= this.chunks[0].length) { this.chunks.shift(); this.at = 0; }' +
        ' if (!this.chunks.length) return false;' +
        ' var c = this.chunks[0]; this.l = this.nl; this.r = this.nr; this.nl = c[this.at]; this.nr = c[this.at + 1]; this.at += 2; this.played++; return true; };' +
        'FHQueue.prototype.fill = function (left, right) {' +
        ' this.blocks++; var short = false;' +
        ' for (var i = 0; i < left.length; ++i) {' +
        '  this.pos += this.step;' +
        '  while (this.pos >= 1) { this.pos -= 1; if (!this.next()) { this.l = this.nl = 0; this.r = this.nr = 0; short = true; } }' +
        '  left[i] = this.l + (this.nl - this.l) * this.pos; right[i] = this.r + (this.nr - this.r) * this.pos; }' +
        ' if (short && this.primed) { this.underruns++; this.missed += left.length; } };' +
        'if (typeof AudioWorkletProcessor !== "undefined") {' +
        ' registerProcessor("fh-player", class extends AudioWorkletProcessor {' +
        '  constructor() { super(); var q = this.q = new FHQueue(sampleRate); var port = this.port; var last = 0;' +
        '   port.onmessage = function (e) { q.push(e.data); };' +
        '   this.tell = function () { if (currentTime - last < 0.05) return; last = currentTime;' +
        '    port.postMessage({played: q.played, underruns: q.underruns, missed: q.missed, blocks: q.blocks}); }; }' +
        '  process(inputs, outputs) { var o = outputs[0]; this.q.fill(o[0], o[1] || o[0]); this.tell(); return true; } }); }';
    },
    heard: function (m) {
      FHWEB.played = m.played;
      Module['audioBlocks'] = m.blocks;
      if (m.underruns !== (Module['audioUnderruns'] || 0)) {
        Module['audioUnderruns'] = m.underruns;
        // A phone too slow to keep 125 ms ahead gets a longer queue: a sound that starts a
        // little later is better than a gap in the music. 300 ms at most.
        FHWEB.aheadFrames = Math.min(FHWEB.aheadFrames + 2400, 14400);
        console.warn('audio: underrun, ' + m.underruns + ' so far (' + Math.round(m.missed / 48) +
                     ' ms of silence); now ' + Math.round(FHWEB.aheadFrames / 48) + ' ms ahead');
      }
    },
    startAudio: function () {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      if (!FHWEB.audio) {
        var ctx;
        try { ctx = new Ctx({sampleRate: 48000}); } catch (e) { ctx = new Ctx(); }
        FHWEB.audio = ctx;
        // Seen by the page's test: the context's state and the blocks it has pulled.
        Module['audioContext'] = ctx;
        var fallback = function () {
          (0, eval)(FHWEB.workletCode());  // defines FHQueue on the page
          var q = new FHQueue(ctx.sampleRate);
          var node = ctx.createScriptProcessor(1024, 0, 2);
          node.onaudioprocess = function (e) {
            q.fill(e.outputBuffer.getChannelData(0), e.outputBuffer.getChannelData(1));
            FHWEB.heard(q);
          };
          node.connect(ctx.destination);
          FHWEB.player = {postMessage: function (c) { q.push(c); }};
          Module['audioPlayer'] = 'processor';
        };
        if (ctx.audioWorklet && window.Blob && window.URL) {
          var url = URL.createObjectURL(new Blob([FHWEB.workletCode()], {type: 'application/javascript'}));
          ctx.audioWorklet.addModule(url).then(function () {
            var node = new AudioWorkletNode(ctx, 'fh-player', {numberOfInputs: 0, outputChannelCount: [2]});
            node.port.onmessage = function (e) { FHWEB.heard(e.data); };
            node.connect(ctx.destination);
            FHWEB.player = node.port;
            Module['audioPlayer'] = 'worklet';
          }).catch(fallback);
        } else {
          fallback();
        }
      }
      if (FHWEB.audio.state !== 'running') FHWEB.audio.resume().catch(function () {});
    },

    // The whole screen is asked for once, at the first tap: a player who leaves it has
    // chosen the browser's bars, and F11 still toggles it.
    fullscreenAsked: false,
    goFullscreen: function () {
      var el = document.documentElement;
      if (document.fullscreenElement || !el.requestFullscreen) return;
      Module['fullscreenRequests'] = (Module['fullscreenRequests'] || 0) + 1;
      el.requestFullscreen({navigationUI: 'hide'}).then(function () {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
      }).catch(function () {});
    }
  },

  // Frames the game should mix now to keep the player 125 ms ahead (none before it plays).
  fh_web_audio_wanted__deps: ['$FHWEB'],
  fh_web_audio_wanted: function () {
    if (!FHWEB.player || !FHWEB.audio || FHWEB.audio.state !== 'running') return 0;
    return Math.max(0, FHWEB.aheadFrames - (FHWEB.sent - FHWEB.played));
  },
  fh_web_audio_queue__deps: ['$FHWEB'],
  fh_web_audio_queue: function (frames, count) {
    if (!FHWEB.player) return;
    var chunk = HEAPF32.slice(frames >> 2, (frames >> 2) + 2 * count);
    FHWEB.player.postMessage(chunk, FHWEB.player.onmessage !== undefined ? [chunk.buffer] : undefined);
    FHWEB.sent += count;
    Module['audioQueued'] = FHWEB.sent;  // seen by the page's test
  },

  fh_web_canvas_size__deps: ['$FHWEB'],
  fh_web_canvas_size: function (widthPtr, heightPtr, cssPtr) {
    var c = FHWEB.canvas;
    // The backing store follows the canvas's size on the page in device pixels, so the
    // game is drawn sharp on high-density phone screens, as many as FHWEB.sharpness allows.
    var ratio = Math.min(FHWEB.sharpness[FHWEB.sharpStep], window.devicePixelRatio || 1);
    var w = Math.max(1, Math.round(c.clientWidth * ratio)), h = Math.max(1, Math.round(c.clientHeight * ratio));
    if (c.width !== w || c.height !== h) { c.width = w; c.height = h; FHWEB.stale = true; }
    HEAP32[widthPtr >> 2] = c.width;
    HEAP32[heightPtr >> 2] = c.height;
    // How big a canvas pixel is on the page: the interface's smallest sizes are in CSS px.
    HEAPF32[cssPtr >> 2] = c.clientWidth > 0 ? c.clientWidth / c.width : 1 / ratio;
  },

  // What a picture or a label covers around its centre, unturned, for the game's damage
  // finder: the glyph's own shape, or the ink of each line as the canvas lays it out.
  fh_web_ink__deps: ['$FHWEB'],
  fh_web_ink: function (kind, textPtr, len, sizePx, widthPx, wrap, align, out) {
    var text = UTF8ToString(textPtr, len), o = out >> 2;
    var x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (kind === 0) {
      var g = FHWEB.glyph(text, sizePx, 0xffffff);
      x1 = sizePx * g.aspect / 2; x0 = -x1; y1 = sizePx / 2; y0 = -y1;
    } else {
      var ctx = FHWEB.probe;
      ctx.font = sizePx.toFixed(1) + 'px ' + FHWEB.textFonts;
      ctx.textBaseline = 'middle';
      ctx.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
      var x = align === 0 ? -widthPx / 2 : align === 2 ? widthPx / 2 : 0;
      var lines = FHWEB.wrapLines(ctx, text, sizePx, wrap ? widthPx : 0);
      var step = sizePx * 1.25, y = -(lines.length - 1) * step / 2;
      x0 = y0 = 1e9; x1 = y1 = -1e9;
      for (var k = 0; k < lines.length; ++k) {
        var m = ctx.measureText(lines[k]), ly = y + k * step;
        var left = m.actualBoundingBoxLeft, right = m.actualBoundingBoxRight;
        var up = m.actualBoundingBoxAscent, down = m.actualBoundingBoxDescent;
        if (!(left >= -1e6) || !(right >= -1e6)) {  // no ink metrics: the advance, with room
          right = align === 0 ? m.width : align === 2 ? 0 : m.width / 2;
          left = align === 0 ? 0 : align === 2 ? m.width : m.width / 2;
        }
        if (!(up >= -1e6) || !(down >= -1e6)) up = down = sizePx;
        x0 = Math.min(x0, x - left); x1 = Math.max(x1, x + right);
        y0 = Math.min(y0, ly - up); y1 = Math.max(y1, ly + down);
      }
      // Room for what the metrics miss (a colour emoji's own bitmap, a font's hinting).
      var pad = sizePx * 0.15;
      x0 -= pad; x1 += pad; y0 -= pad; y1 += pad;
    }
    HEAPF32[o] = x0; HEAPF32[o + 1] = y0; HEAPF32[o + 2] = x1; HEAPF32[o + 3] = y1;
  },

  fh_web_draw__deps: ['$FHWEB'],
  fh_web_draw: function (header, commands, count) {
    var hw = header >> 2, boxCount = HEAP32[hw + 7];
    // The canvas holds the last frame unless its pixels were lost: then it is drawn whole,
    // else only the boxes where something changed.
    if (FHWEB.stale) { FHWEB.stale = false; boxCount = -1; }
    Module['framesDrawn'] = (Module['framesDrawn'] || 0) + 1;
    FHWEB.keepPace(performance.now());
    FHWEB.paint(hw, commands, count, boxCount);
    // The page's test compares the boxes drawn on each frame with the frame drawn whole.
    // Outside the boxes the two must agree; inside them a slanted or curved edge that a box
    // cuts may be antialiased a little differently, as the canvas cuts the shape's outline
    // at its clip before filling it.
    if (Module['checkBoxes'] && boxCount >= 0) {
      var c = FHWEB.canvas, boxed = FHWEB.ctx.getImageData(0, 0, c.width, c.height).data;
      FHWEB.paint(hw, commands, count, -1);
      var whole = FHWEB.ctx.getImageData(0, 0, c.width, c.height).data;
      var first = (HEAP32[hw + 6] >> 2) + 4 * count, area = 0, differ = 0, outside = 0, most = 0, where = [];
      for (var b = 0; b < boxCount; ++b) {
        var q = first + 4 * b;
        area += (HEAP32[q + 2] - HEAP32[q]) * (HEAP32[q + 3] - HEAP32[q + 1]);
      }
      for (var i = 0; i < whole.length; i += 4) {
        var d = Math.max(Math.abs(boxed[i] - whole[i]), Math.abs(boxed[i + 1] - whole[i + 1]),
                         Math.abs(boxed[i + 2] - whole[i + 2]));
        if (!d) continue;
        ++differ;
        most = Math.max(most, d);
        var x = (i >> 2) % c.width, y = ((i >> 2) - x) / c.width, inBox = false;
        for (var k = 0; k < boxCount && !inBox; ++k) {
          var r = first + 4 * k;
          inBox = x >= HEAP32[r] && x < HEAP32[r + 2] && y >= HEAP32[r + 1] && y < HEAP32[r + 3];
        }
        if (!inBox && ++outside <= 8) where.push([x, y, d]);
      }
      Module['checkBoxes'].push({boxes: boxCount, share: area / (c.width * c.height), area: area, differ: differ,
                                 outside: outside, where: where, most: most});
    }
    if (!FHWEB.firstFrame) {
      FHWEB.firstFrame = true;
      console.log('farmhurdles: first frame ' + Math.round(performance.now()) + ' ms after the page began loading');
      if (Module['firstFrame']) Module['firstFrame']();
    }
  },

  fh_web_frame_period__deps: ['$FHWEB'],
  fh_web_frame_period: function (ms) { FHWEB.period = ms; },
  fh_web_frame_busy__deps: ['$FHWEB'],
  // The game made sounds in this frame, before its drawing or after it: neither the time
  // to this frame nor to the next says anything about the drawing.
  fh_web_frame_busy: function () { FHWEB.busy = true; FHWEB.gaps.pop(); },

  fh_web_sync_storage__deps: ['$FHWEB'],
  fh_web_sync_storage: function () { FHWEB.syncStorage(); },

  fh_web_fatal: function (message) {
    var text = UTF8ToString(message);
    console.error('farmhurdles: ' + text);
    var box = document.getElementById('fatal');
    if (box) { box.textContent = 'The game could not start: ' + text; box.hidden = false; }
  },

  fh_web_start__deps: ['$FHWEB'],
  fh_web_start: function () {
    var canvas = FHWEB.canvas = Module['canvas'] || document.getElementById('canvas');
    FHWEB.ctx = canvas.getContext('2d', {alpha: false});
    FHWEB.emoji = new Map();
    FHWEB.lines = new Map();
    FHWEB.probe = document.createElement('canvas').getContext('2d');
    // A canvas whose context was lost comes back blank, and a page shown again may have
    // been dropped from memory: the next frame is drawn whole. So is one after the fonts
    // change, as a label's letters may then differ.
    canvas.addEventListener('contextlost', function () { FHWEB.stale = true; });
    canvas.addEventListener('contextrestored', function () { FHWEB.stale = true; });
    window.addEventListener('pageshow', function () { FHWEB.stale = true; });
    if (document.fonts && document.fonts.addEventListener) {
      document.fonts.addEventListener('loadingdone', function () { FHWEB.stale = true; });
    }
    function at(clientX, clientY) {
      var r = canvas.getBoundingClientRect();
      return [(clientX - r.left) * canvas.width / Math.max(1, r.width), (clientY - r.top) * canvas.height / Math.max(1, r.height)];
    }
    // The first gesture may start sound and ask for the whole screen; browsers allow
    // neither before one.
    function gesture() {
      FHWEB.startAudio();
      if (FHWEB.channel) FHWEB.channel.postMessage({sounding: true});
      if (!FHWEB.fullscreenAsked) {
        FHWEB.fullscreenAsked = true;
        FHWEB.goFullscreen();
      }
    }
    FHWEB.listenToTabs();
    function touches(phase) {
      return function (e) {
        e.preventDefault();  // no scrolling, zooming or copied mouse events
        for (var i = 0; i < e.changedTouches.length; ++i) {
          var t = e.changedTouches[i], p = at(t.clientX, t.clientY);
          _fh_web_touch(phase, t.identifier, p[0], p[1]);
        }
        if (phase >= 2) gesture();
      };
    }
    canvas.addEventListener('touchstart', touches(0), {passive: false});
    canvas.addEventListener('touchmove', touches(1), {passive: false});
    canvas.addEventListener('touchend', touches(2), {passive: false});
    canvas.addEventListener('touchcancel', touches(3), {passive: false});
    canvas.addEventListener('mousedown', function (e) {
      if (e.button !== 0) return;
      var p = at(e.clientX, e.clientY);
      _fh_web_mouse(0, p[0], p[1]);
    });
    // Motion and release anywhere on the page, so a drag that leaves the canvas still ends.
    window.addEventListener('mousemove', function (e) { var p = at(e.clientX, e.clientY); _fh_web_mouse(1, p[0], p[1]); });
    window.addEventListener('mouseup', function (e) {
      if (e.button !== 0) return;
      var p = at(e.clientX, e.clientY);
      _fh_web_mouse(2, p[0], p[1]);
      gesture();
    });
    // The mouse off the page: no button shows it as hovered any more.
    document.documentElement.addEventListener('mouseleave', function () { _fh_web_mouse(3, 0, 0); });
    window.addEventListener('keydown', function (e) {
      if (e.repeat) return;
      var key = {Escape: 0, ' ': 1, F11: 2, Enter: 3, Tab: e.shiftKey ? 5 : 4,
                 ArrowUp: 6, ArrowDown: 7, ArrowLeft: 8, ArrowRight: 9}[e.key];
      if (key === undefined) return;
      e.preventDefault();
      if (key === 2) {
        if (document.fullscreenElement) document.exitFullscreen().catch(function () {}); else FHWEB.goFullscreen();
      }
      _fh_web_key(key);
      if (key !== 2) gesture();
    });
    // The page hidden, left or unfocused (the notification shade, a call, another app)
    // ends a held drag as a cancel: nothing is dropped.
    window.addEventListener('blur', function () { _fh_web_hidden(); });
    window.addEventListener('pagehide', function () { _fh_web_hidden(); });
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) {
        _fh_web_hidden();
        if (FHWEB.audio) FHWEB.audio.suspend().catch(function () {});
      } else {
        FHWEB.stale = true;
      }
      if (!document.hidden && FHWEB.audio) {
        FHWEB.audio.resume().catch(function () {});
        if (FHWEB.channel) FHWEB.channel.postMessage({sounding: true});
      }
    });
  },
});
